#pragma once
// The loader scene, the stop on the way from a game to the menu or to a new game: it shows an
// interstitial when one is ready and then opens the scene named by the scene-change action, or
// the menu when no action is left.
#include <string>

#include "engine/Behaviour.h"

class LoaderManager : public engine::Behaviour {
 public:
  void OnCreate() override;

 private:
  engine::Task LoadScene(std::string name);
  engine::Task ShowAd();
};
