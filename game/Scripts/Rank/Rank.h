#pragma once
// The ranking screen. For now it shows its layout only; the Back key leads to the menu.
#include "engine/Behaviour.h"

class Rank : public engine::Behaviour {
 public:
  void OnFrame() override;
};
