// GameManager: the history of finished games. The user's answers are kept in memory while the
// game runs and written with the game's row at its result, all in one transaction, so that a
// game cut short by a crash or left through the exit leaves nothing half-written.
#include "Database/HistoryTable.h"
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/Stats/Statistics.h"
#include "platform/Log.h"

void GameManager::NoteAnswer(bool right) {
  HistoryAnswer answer;
  answer.QuestionId = askedQuestion.Id;
  answer.Category = askedQuestion.Category;
  answer.Level = askedQuestion.Level;
  answer.Correct = right ? 1 : 0;
  answered.push_back(answer);
}

void GameManager::NoteFinalAnswer(bool right) {
  HistoryAnswer answer;
  answer.QuestionId = finalQuestion->Id;
  answer.Category = finalQuestion->Category;
  answer.Level = HistoryAnswer::finalLevel;
  answer.Correct = right ? 1 : 0;
  answered.push_back(answer);
}

void GameManager::RecordGame(bool won) {
  if (gameRecorded) return;
  gameRecorded = true;
  History game;
  game.Time = static_cast<int>(CurrentTime());
  game.Day = LocalDay(CurrentTime());
  game.Won = won ? 1 : 0;
  game.Score = playerScore[0];
  if (!HistoryTable::Add(dbManager, game, answered)) platform::LogError("the finished game was not kept in the history");
}
