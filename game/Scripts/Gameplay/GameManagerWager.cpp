// GameManager: the wager panel. The stake is the slider's value in hundreds, from 100 up to the
// user's score truncated to whole hundreds; on the board it replaces the cell's value, in the
// final round it is the user's final stake.
#include <string>

#include "Scripts/Gameplay/GameManager.h"
#include "engine/Tween.h"

void GameManager::ShowBonus(engine::Button* btn) { StartSequence(ShowBonusWithDelay(btn)); }

void GameManager::ShowBonus() { StartSequence(ShowBonusWithDelay(nullptr)); }

engine::Task GameManager::ShowBonusWithDelay(engine::Button* btn) {
  co_await engine::Wait(1);
  if (btn) btn->SetActive(false);
  bonusSlider->SetValue(1);
  bonusSlider->SetMinimum(1);
  bonusSlider->SetMaximum(static_cast<float>(playerScore[0] / 100));
  score = static_cast<int>(bonusSlider->Value() * 100);
  canvasBonus->SetActive(true);
  engine::Fade(*canvasBonus, 1, 0.3);
  // Registered at every opening; the handler only recomputes, so repeats change nothing.
  bonusSlider->AddChangeHandler([this](float) { BonusValueChange(); });
}

void GameManager::BonusValueChange() {
  score = static_cast<int>(bonusSlider->Value() * 100);
  bonusInfo->SetText("O " + std::to_string(score));
}
