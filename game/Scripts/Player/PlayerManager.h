#pragma once
// The player profile screen. For now it goes straight on to the game; its back button and the
// Back key lead to the menu.
#include "Scripts/PressButton.h"

class PlayerManager : public engine::Behaviour {
 public:
  void OnCreate() override;
  void OnFrame() override;
};

class ButtonPlayerBack : public PressButton {
 public:
  void Back();

 protected:
  void OnPress() override { Back(); }
};
