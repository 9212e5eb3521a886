#pragma once
// The shape of a screen's toggle class: it sits on its toggle, binds its one change handler when
// its scene is created, and every change, made by the user or by code, runs its one method.
#include "engine/Behaviour.h"
#include "engine/Element.h"

class ToggleSwitch : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& wiring) override { wiring.Host(toggle); }
  void OnCreate() override {
    toggle->AddChangeHandler([this](bool) { OnChange(); });
  }

 protected:
  virtual void OnChange() = 0;

  engine::Toggle* toggle = nullptr;
};
