#pragma once
// The trip screen: a map of level stops laid out in the layout (decoration: they do nothing);
// the back button and the Back key lead to the menu.
#include <array>

#include "Scripts/PressButton.h"
#include "engine/Behaviour.h"
#include "engine/Element.h"

class TripManager : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& wiring) override { wiring.Field("level", level); }
  void OnFrame() override;

 private:
  std::array<engine::Button*, 5> level{};  // the stops; no behaviour of their own
};

// Without it the screen could be left only by the Back key, which acts on Android alone.
class ButtonTripBack : public PressButton {
 public:
  void Back();

 protected:
  void OnPress() override { Back(); }
};
