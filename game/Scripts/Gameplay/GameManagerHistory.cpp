// GameManager: the history of finished games. The user's answers are kept in memory while the
// game runs and written with the game's row at its result, all in one transaction, so that a
// game cut short by a crash or left through the exit leaves nothing half-written.
//
//   noting     NotePlayedQuestion, NoteAnswer, NoteFinalAnswer
//   recording  RecordGame
//   sharing    ShareText: the noted answers as a short text for the clipboard
#include <algorithm>
#include <string>

#include "Database/HistoryTable.h"
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/Stats/Statistics.h"
#include "engine/App.h"
#include "platform/Log.h"
#include "platform/Text.h"

// ---------------------------------------------------------------------------------------------
// noting

void GameManager::NotePlayedQuestion() { played.push_back({stage, std::nullopt}); }

void GameManager::NoteAnswer(bool right) {
  if (!played.empty()) played.back().answer = answered.size();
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

// ---------------------------------------------------------------------------------------------
// recording

void GameManager::RecordGame(bool won) {
  if (gameRecorded) return;
  gameRecorded = true;
  recordedWin = won;
  History game;
  game.Time = static_cast<int>(CurrentTime());
  game.Day = LocalDay(CurrentTime());
  game.Won = won ? 1 : 0;
  game.Score = playerScore[0];
  if (!HistoryTable::Add(dbManager, game, answered)) platform::LogError("the finished game was not kept in the history");
}

// ---------------------------------------------------------------------------------------------
// sharing

namespace {

std::string Mark(const HistoryAnswer& answer) { return answer.Correct ? "✓" : "✗"; }

}  // namespace

std::string GameManager::ShareText() const {
  std::string text = "Teleturniej " + platform::LocalDate(engine::App::Current().WallClock(), '.') + ": " +
                     (recordedWin.value_or(false) ? "wygrana" : "przegrana") + ", " +
                     platform::FormatGroupedNumber(playerScore[0]) + " pkt.";
  std::string marks;
  int groupStage = 0;
  for (const PlayedQuestion& question : played) {
    if (question.stage != groupStage) {
      groupStage = question.stage;
      marks += (marks.empty() ? "Etap " : " | Etap ") + std::to_string(groupStage / 100) + ": ";
    }
    marks += question.answer ? Mark(answered[*question.answer]) : "·";
  }
  const auto finalRound = std::find_if(answered.begin(), answered.end(),
                                       [](const HistoryAnswer& a) { return a.Level == HistoryAnswer::finalLevel; });
  if (finalRound != answered.end()) marks += (marks.empty() ? "Finał: " : " | Finał: ") + Mark(*finalRound);
  if (!marks.empty()) text += "\n" + marks;
  return text;
}
