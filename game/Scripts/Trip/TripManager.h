#pragma once
// The trip screen: a map of level stops laid out in the layout; the Back key leads to the menu.
#include <array>

#include "engine/Behaviour.h"
#include "engine/Element.h"

class TripManager : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& wiring) override { wiring.Field("level", level); }
  void OnFrame() override;

 private:
  std::array<engine::Button*, 5> level{};  // the stops; no behaviour of their own yet
};
