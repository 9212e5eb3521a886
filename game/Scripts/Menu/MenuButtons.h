#pragma once
// The main menu's navigation buttons; each opens its screen in the background.
#include "Scripts/PressButton.h"

class ButtonMenuGame : public PressButton {
 public:
  // Always the player profile screen, which moves on to the game by itself.
  void StartGame();

 protected:
  void OnPress() override { StartGame(); }
};

class ButtonMenuRank : public PressButton {
 public:
  void Rules();

 protected:
  void OnPress() override { Rules(); }
};

class ButtonMenuRules : public PressButton {
 public:
  void Rules();

 protected:
  void OnPress() override { Rules(); }
};

class ButtonMenuTrip : public PressButton {
 public:
  void Trip();

 protected:
  void OnPress() override { Trip(); }
};

class ButtonMenuStats : public PressButton {
 public:
  void Stats();

 protected:
  void OnPress() override { Stats(); }
};
