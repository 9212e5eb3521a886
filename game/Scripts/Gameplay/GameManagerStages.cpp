// GameManager: the second stage, the advertisement breaks inside a game, and the two result
// panels. The moments at which they come are set by ShowCategory and the final round.
//
//   ShowStageTwo           the second stage waits for the START press (AwaitStart)
//   ShowAdLoader, ShowAd   a break: the cover, then the interstitial when one is ready
//   ShowGameOver, ShowWin  the result panels
#include <string>

#include "Scripts/Boot/BootScene.h"
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/SoundEffects.h"
#include "engine/Tween.h"

void GameManager::ShowStageTwo() { AwaitStart(200, "Rozpoczynamy drugi etap!"); }

void GameManager::AwaitStart(int nextStage, const std::string& announcement) {
  currentChooser = 0;  // the user picks the first cell
  stage = nextStage;
  questionCounter = 0;
  gameStage = "START";
  startCloud->SetActive(true);
  textStart->SetActive(true);
  grzybek->SetEnabled(true);
  textGrzybek->SetText("START");
  textStart->SetText(announcement);
  ClearLight();
  FadeIn(*canvasGrzybek, 0.3);
  canvasCategory->SetActive(false);
}

void GameManager::ShowAdLoader() {
  canvasLoader->SetActive(true);
  engine::Fade(*canvasLoader, 1, 0.1);
  StartSequence(ShowAd());
  engine::FadeOutAndHide(*canvasLoader, 0.1).Delay(1);
}

engine::Task GameManager::ShowAd() {
  co_await engine::Wait(0.5);
  if (BootScene* boot = BootScene::Instance()) boot->ShowInterstitial();
}

void GameManager::ShowGameOver() {
  const int s0 = playerScore[0], s1 = playerScore[1], s2 = playerScore[2];
  // The margin is the leading opponent's lead over the user.
  if (s1 > s0 && s1 > s2) {
    textGameOverInfo->SetText("WYGRYWA GRACZ NUMER 2 Z WYNIKIEM WIĘKSZYM O " + std::to_string(s1 - s0));
    gameOverLight[1]->SetPicture("game/win");
    engine::Fade(*gameOverNames[0], 1, 0.3);
  } else if (s2 > s0 && s2 > s1) {
    textGameOverInfo->SetText("WYGRYWA GRACZ NUMER 3 Z WYNIKIEM WIĘKSZYM O " + std::to_string(s2 - s0));
    gameOverLight[2]->SetPicture("game/win");
    engine::MoveX(*gameOverNames[0], 224, 0);
    engine::Fade(*gameOverNames[0], 1, 0.3);
  } else {
    textGameOverInfo->SetText("MAMY REMIS");
  }
  if (!finalQuestion)
    textGameOverInfo->SetText("ŻEBY WZIĄĆ UDZIAŁ W WIELKIM FINALE POTRZEBUJESZ MINIMUM 200 PUNKTÓW");
  for (int p = 0; p < 3; ++p) gameOverScore[p]->SetText(std::to_string(playerScore[p]));
  OfferFinalReport(false);
  canvasGameOver->SetActive(true);
  engine::Fade(*canvasGameOver, 1, 0.3);
}

void GameManager::ShowWin() {
  PlaySoundEffect("win");
  winScore->SetText(std::to_string(playerScore[0]));
  ShowSubmissionState();
  OfferFinalReport(true);
  canvasWin->SetActive(true);
  engine::Fade(*canvasWin, 1, 0.3);
}
