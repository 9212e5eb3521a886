#pragma once
// The rules screen: its text is all in the layout; the back button and the Back key lead to
// the menu.
#include "Scripts/PressButton.h"

class RulesManager : public engine::Behaviour {
 public:
  void OnFrame() override;
};

class ButtonRulesBack : public PressButton {
 public:
  void Back();

 protected:
  void OnPress() override { Back(); }
};
