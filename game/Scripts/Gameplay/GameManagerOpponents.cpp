// GameManager: the two computer opponents (players 1 and 2). Every draw comes from r, in the
// order written here.
//
//   buzz           GetNPCTimes, ShowNPCAnswer
//   answer         OnNPCAnswer, AI_GetAnswer
//   cell choice    OnNPCSeleted, OnNPCChoose
//   signs          ShowNPCCloud, HideNPCCloud, SetPlayerLoader, ResetPlayerLoader,
//                  SetLightCurrentChooser, GetNPCGender
#include "Scripts/Gameplay/GameManager.h"
#include "engine/Tween.h"

// ---------------------------------------------------------------------------------------------
// buzz

void GameManager::GetNPCTimes() {
  for (int p : {1, 2}) {
    if (playerLife[p] <= 0) {
      // RunTimerChecks compares both opponents' times without looking at lives, so a time left
      // from an earlier question could still take this one.
      playerTime[p] = noTime;
      continue;
    }
    // 35 in 100 opponents are fast (1.05 to 3.99 s), the others slow (6.05 to 8.99 s).
    const int a = Draw(0, 99);
    const int w = a <= 34 ? Draw(1, 3) : Draw(6, 8);
    const int h = Draw(5, 99);
    // For example, w = 8 and h = 99 give 8.99 s, still inside the 10-s buzz window, so an opponent
    // with lives left buzzes unless someone is quicker.
    playerTime[p] = static_cast<float>(w + h * 0.01);
  }
}

// RunTimerChecks sets currentPlayer and stops the buzz countdown before calling this; the cloud,
// loader and light all depend on that index.
void GameManager::ShowNPCAnswer() {
  ShowNPCCloud();
  playerLoader[currentPlayer]->SetActive(true);
  lightQuestion[currentPlayer]->SetActive(true);
  grzybek->SetActive(false);
  blockerGrzybek->SetActive(true);
  blockerNPC->SetActive(true);
  SetPlayerLoader(currentPlayer);
  engine::Fade(*blockerGrzybek, 1, 0.1).From(0);
  engine::Fade(*blockerNPC, 0.2f, 0.5).From(0);
  engine::RotateForever(*playerLoader[currentPlayer], 5);
  // The limit doubles as a tag: RunTimerChecks calls OnNPCAnswer only when timeEnd is 2, so
  // another length here needs the same change there.
  StartTimer(2, false);
}

// ---------------------------------------------------------------------------------------------
// answer

void GameManager::OnNPCAnswer() {
  StopTimer();
  SetDone(currentQuestion);
  const bool right = AI_GetAnswer(currentPlayer, currentQuestion) == 1;
  if (right) {
    // score still holds the stake set by OnQuestionSelected, Level times stage: Level 2 at stage
    // 200 moves 400 points either way.
    playerScore[currentPlayer] += score;
    currentChooser = currentPlayer;
    lightQuestion[currentPlayer]->SetPicture("game/light_green");
  } else {
    playerScore[currentPlayer] -= score;
    lightQuestion[currentPlayer]->SetPicture("game/light_red");
  }
  StartSequence(ShowCategoryWithDelay(!right));
  UpdateScore();
  OfferBoardReport();
}

int GameManager::AI_GetAnswer(int /*player*/, int /*questionPos*/) {
  // 77 chances in 101, whoever answers and whatever the question.
  return Draw(0, 100) < 77 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// cell choice

engine::Task GameManager::OnNPCSeleted() {
  co_await engine::Wait(2);
  currentQuestion = GetRandomQuestion();
  // Cells count from 1 and buttons from 0: question 1 hides button 0.
  buttonsQuestions[currentQuestion - 1]->SetActive(false);
  // The second 2-s wait leaves the chosen cell visibly gone before OnQuestionSelected reads
  // currentQuestion, about 4 s after the start.
  StartSequence(OnNPCChoose());
}

engine::Task GameManager::OnNPCChoose() {
  co_await engine::Wait(2);
  OnQuestionSelected();
}

// ---------------------------------------------------------------------------------------------
// signs

void GameManager::ShowNPCCloud() {
  npcCloudName->SetText(playerName[currentPlayer]);
  canvasCloud->SetActive(true);
  engine::Fade(*canvasCloud, 1, 0.5);
}

void GameManager::HideNPCCloud() { engine::FadeOutAndHide(*canvasCloud, 0.2); }

void GameManager::SetPlayerLoader(int pos) {
  engine::Fade(*playerLoader[pos], 1, 0.2).From(0);
  engine::Fade(*playerNameImage[pos], 0, 0.2);
}

// Restores opacity for the opponents only; the endless turn begun in ShowNPCAnswer is not stopped
// here.
void GameManager::ResetPlayerLoader() {
  for (int p : {1, 2}) {
    engine::Fade(*playerLoader[p], 0, 0.2);
    engine::Fade(*playerNameImage[p], 1, 0.2);
  }
}

void GameManager::SetLightCurrentChooser(int pos) {
  // Clearing first leaves a single status light on, and also hides the question lights and resets
  // them to yellow.
  ClearLight();
  lightStatus[pos]->SetActive(true);
}

std::string GameManager::GetNPCGender() { return Draw(1, 2) == 1 ? "k" : "m"; }
