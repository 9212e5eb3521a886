#pragma once
// The main menu's controller: one per menu screen, reached through Instance().
#include "engine/Behaviour.h"

class MenuManager : public engine::Behaviour {
 public:
  static MenuManager* Instance() { return _instance.Get(); }

  void OnCreate() override;

 private:
  static engine::WeakRef<MenuManager> _instance;
};
