#pragma once
// The toggles of the settings panel: the music switch and the two test switches of the service
// object.
#include "Scripts/ToggleSwitch.h"

// Music on or off at once, and the switch stored.
class ToggleSound : public ToggleSwitch {
 public:
  void onSubmit();

 protected:
  void OnChange() override { onSubmit(); }
};

// Each change flips the shuffled-answers switch, whatever the toggle shows.
class MenuToggle : public ToggleSwitch {
 public:
  void SetRandomTiles();

 protected:
  void OnChange() override { SetRandomTiles(); }
};

// Each change flips the final-round-only switch, whatever the toggle shows.
class ToggleOnlyFinal : public ToggleSwitch {
 public:
  void SetOnlyFinal();

 protected:
  void OnChange() override { SetOnlyFinal(); }
};
