#include "Scripts/Boot/LoaderManager.h"

#include "Scripts/Boot/BootScene.h"
#include "engine/App.h"

namespace {

constexpr double kLoadDelay = 1.0;
constexpr double kAdDelay = 0.8;

}  // namespace

void LoaderManager::OnCreate() {
  BootScene* boot = BootScene::Instance();
  std::string action = boot->GetOnChangeSceneAction();
  // Reached with no action left, it would stand on screen for good: the way out is the menu.
  if (action.empty()) action = "menu";
  boot->SetOnChangeSceneAction("");  // one action serves one trip
  StartSequence(LoadScene(std::move(action)));
  StartSequence(ShowAd());
}

// By value, so the suspended coroutine owns the name after OnCreate returns.
engine::Task LoaderManager::LoadScene(std::string name) {
  co_await engine::Wait(kLoadDelay);
  GetApp().OpenSceneInBackground(name);
}

engine::Task LoaderManager::ShowAd() {
  co_await engine::Wait(kAdDelay);
  BootScene::Instance()->ShowInterstitial();
}
