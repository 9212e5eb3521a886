#pragma once
// The toggles of the settings panel: the music switch, the sound effects' switch and the two
// test switches of the service object.
#include "Scripts/ToggleSwitch.h"

// Music on or off at once, and the switch stored.
class ToggleSound : public ToggleSwitch {
 public:
  void onSubmit();

 protected:
  void OnChange() override { onSubmit(); }
};

// A switch's toggle that shows its switch when its scene is made; each change sets or flips the
// switch.
class TestSwitchToggle : public ToggleSwitch {
 public:
  void OnCreate() override;

 protected:
  virtual bool SwitchIsOn() const = 0;
};

// The shuffled-answers switch.
class MenuToggle : public TestSwitchToggle {
 public:
  void SetRandomTiles();

 protected:
  void OnChange() override { SetRandomTiles(); }
  bool SwitchIsOn() const override;
};

// The final-round-only switch.
class ToggleOnlyFinal : public TestSwitchToggle {
 public:
  void SetOnlyFinal();

 protected:
  void OnChange() override { SetOnlyFinal(); }
  bool SwitchIsOn() const override;
};

// The sound effects on or off, stored in the settings row; switched on, it plays one to be heard.
class ToggleEffects : public TestSwitchToggle {
 public:
  void SetEffects();

 protected:
  void OnChange() override { SetEffects(); }
  bool SwitchIsOn() const override;
};
