// GameManager: a question turn. The one countdown's limit names what it times: 10 s the buzz
// window, 30 s the user's answer, 2 s an opponent's thinking, 62 s the final answer.
//
//   question       OnQuestionSelected
//   countdown      StartTimer, StopTimer, RunTimerChecks
//   user's turn    ShowUserAnswer, OnAnswer, ShowAnswerCorrect, ShowAnswerIncorrect, ShowNoAnswer
//   display        GetCorrectSelectedByAnswerText, UpdateScore, ClearLight, ResetSelected, UpdateLife
#include <algorithm>
#include <string>

#include "Scripts/Boot/BootScene.h"
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/SoundEffects.h"
#include "engine/App.h"
#include "engine/Tween.h"

// ---------------------------------------------------------------------------------------------
// question

void GameManager::OnQuestionSelected() {
  GetNPCTimes();
  ResetPlayerLoader();
  HideNPCCloud();
  blockerNPC->SetActive(false);
  blockerAnswer->SetActive(false);

  const Game game = GetGameDetails(currentQuestion);
  const Questions q = GetQuestion(game.IdQuestion);
  SetSeen(q.IdCategory);
  askedQuestion = q;
  NotePlayedQuestion();

  questionHelp->SetText(q.QuestionHelp);
  // The quotation mark sits left of the help text, never further left than -320.
  engine::MoveX(*quote, std::max(-0.25f * questionHelp->PreferredWidth() - 20, -320.0f), 0);

  rowAnswer = q.A;
  textQuestion->SetText(q.Question);
  answersArray = {q.A, q.B, q.C, q.D};
  BootScene* boot = BootScene::Instance();
  if (boot && boot->GetRandomTiles()) {
    arrayAnswers.assign(answersArray.begin(), answersArray.end());
    for (auto& answer : answersArray) {
      const int j = Draw(0, static_cast<int>(arrayAnswers.size()) - 1);
      answer = arrayAnswers[j];
      arrayAnswers.erase(arrayAnswers.begin() + j);
    }
  }
  answerA->SetText(answersArray[0]);
  answerB->SetText(answersArray[1]);
  answerC->SetText(answersArray[2]);
  answerD->SetText(answersArray[3]);

  ClearLight();
  FadeIn(*canvasQuestion, 0.3);
  canvasCategory->SetActive(false);

  // Every question but a confirmed wager opens the buzz window; a wager goes straight to the
  // user's answer with the stake already in score.
  if (currentPlayer != 0 || playerScore[0] <= 100 || game.IsBonus != 1) {
    score = q.Level * stage;
    textGrzybek->SetText("ODPOWIADAM");
    FadeIn(*canvasGrzybek, 0.3);
    StartTimer(10, true);
    grzybek->SetEnabled(true);
    grzybek->SetActive(true);
  } else {
    ShowUserAnswer();
  }
  questionScore->SetText(std::to_string(score));
  questionCategory->SetText(q.Category);
}

// ---------------------------------------------------------------------------------------------
// countdown

void GameManager::StartTimer(float time, bool show) {
  timerBar->SetActive(show);
  // From one end of the bar to the other, in layout units: the bar spans the same part of
  // every screen, whatever its size in pixels.
  const float halfWidth = timerBar->Size().x / 2;
  engine::KillTweens(*timerBarWhite);
  timerBarWhite->SetX(halfWidth);
  engine::MoveX(*timerBarWhite, -halfWidth, time);
  timeStart = 0;
  timeEnd = time;
  timerActive = true;
}

void GameManager::StopTimer() {
  timerActive = false;
  timeStart = 0;
  engine::KillTweens(*timerBarWhite);
}

void GameManager::RunTimerChecks() {
  if (timeEnd == 10) {
    // Opponent 1 is tested first: when both moments passed in one frame, it takes the question.
    if (timeStart >= playerTime[1]) {
      currentPlayer = 1;
      StopTimer();
      ShowNPCAnswer();
    } else if (timeStart >= playerTime[2]) {
      currentPlayer = 2;
      StopTimer();
      ShowNPCAnswer();
    }
  }
  if (timeStart > timeEnd) {
    timerActive = false;
    if (timeEnd == 2) OnNPCAnswer();
    else if (timeEnd == 30) ShowNoAnswer();
  }
}

// ---------------------------------------------------------------------------------------------
// user's turn

void GameManager::ShowUserAnswer() {
  currentPlayer = 0;
  StopTimer();
  StartTimer(30, true);
  canvasGrzybek->SetActive(false);
  canvasAnswer->SetActive(true);
  engine::Fade(*canvasAnswer, 1, 0.3);
  lightQuestion[0]->SetActive(true);
}

void GameManager::OnAnswer(const std::string& answer, engine::Image* seleted) {
  StopTimer();
  SetDone(currentQuestion);
  if (currentPlayer == 0) NoteAnswer(answer == rowAnswer);
  if (answer == rowAnswer) {
    currentChooser = 0;
    playerScore[currentPlayer] += score;
    StartSequence(ShowAnswerCorrect(seleted));
  } else {
    playerScore[currentPlayer] -= score;
    StartSequence(ShowAnswerIncorrect(rowAnswer, seleted));
  }
  StartSequence(ShowCategoryWithDelay(false));
}

engine::Task GameManager::ShowAnswerCorrect(engine::Image* seleted) {
  co_await engine::Wait(1);
  seleted->SetPicture("game/btn_green");
  lightQuestion[currentPlayer]->SetPicture("game/light_green");
  PlaySoundEffect("right");
  UpdateScore();
  OfferBoardReport();
}

engine::Task GameManager::ShowAnswerIncorrect(std::string answer, engine::Image* seleted) {
  co_await engine::Wait(1);
  seleted->SetPicture("game/btn_red");
  const int a = GetCorrectSelectedByAnswerText(answer);
  answerSeleted[a]->SetActive(true);
  answerSeleted[a]->SetPicture("game/btn_green");
  lightQuestion[currentPlayer]->SetPicture("game/light_red");
  PlaySoundEffect("wrong");
  UpdateScore();
  OfferBoardReport();
}

void GameManager::ShowNoAnswer() {
  // Unlike an answer, a timeout leaves the cell open and brings the board back at once.
  blockerAnswer->SetActive(true);
  StopTimer();
  if (currentPlayer == 0) NoteAnswer(false);  // buzzed and let the time run out
  PlaySoundEffect("wrong");
  playerScore[currentPlayer] -= score;
  UpdateScore();
  ShowCategory();
}

// ---------------------------------------------------------------------------------------------
// display

int GameManager::GetCorrectSelectedByAnswerText(const std::string& text) const {
  for (int k = 0; k < 4; ++k)
    if (answersArray[k] == text) return k;
  return -1;
}

void GameManager::UpdateScore() {
  for (int p = 0; p < 3; ++p) textScore[p]->SetText(std::to_string(playerScore[p]));
}

void GameManager::ClearLight() {
  for (int p = 0; p < 3; ++p) {
    lightStatus[p]->SetActive(false);
    lightQuestion[p]->SetActive(false);
    lightQuestion[p]->SetPicture("game/light_yellow");
  }
}

void GameManager::ResetSelected() {
  blockerAnswer->SetActive(false);
  for (engine::Image* highlight : answerSeleted) {
    highlight->SetActive(false);
    highlight->SetPicture("game/btn_yellow");
  }
}

void GameManager::UpdateLife(int pos) {
  const int i = playerLife[pos];
  if (i >= 0 && i <= 2) lifeLight[i + 3 * pos]->SetActive(false);
}
