#pragma once
// The shape of a screen's button class: it sits on its button (btn), registers its one press
// handler when its scene is created, and the press runs its one method.
#include "engine/Behaviour.h"
#include "engine/Element.h"

class PressButton : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& wiring) override { wiring.Host(btn); }
  void OnCreate() override {
    btn->AddPressHandler([this] { OnPress(); });
  }

 protected:
  virtual void OnPress() = 0;

  engine::Button* btn = nullptr;
};
