/*
 * Carries the settings toggles' changes to BootScene, which holds the switches. Sound and effects
 * pass on the toggle's state, while the two test switches are called without one.
 */
#include "Scripts/Menu/MenuToggles.h"

#include "Scripts/Boot/BootScene.h"
#include "Scripts/SoundEffects.h"

void ToggleSound::onSubmit() {
  BootScene* boot = BootScene::Instance();
  if (toggle->IsOn()) {
    boot->SetSound(true);
    boot->PlaySound();
    boot->SetSound(1);
  } else {
    boot->SetSound(false);
    boot->StopSound();
    boot->SetSound(0);
  }
}

// Shown before the change handler is bound, so that showing the switch does not flip it.
void TestSwitchToggle::OnCreate() {
  toggle->SetOn(SwitchIsOn());
  ToggleSwitch::OnCreate();
}

// With no state passed, toggle and switch stay in step only if they start equal, which OnCreate
// sees to.
void MenuToggle::SetRandomTiles() { BootScene::Instance()->SetRandomTiles(); }
bool MenuToggle::SwitchIsOn() const { return BootScene::Instance()->GetRandomTiles(); }

void ToggleOnlyFinal::SetOnlyFinal() { BootScene::Instance()->SetOnlyFinal(); }
bool ToggleOnlyFinal::SwitchIsOn() const { return BootScene::Instance()->GetOnlyFinal(); }

void ToggleEffects::SetEffects() {
  // Stored before the sample sound is requested, so the request comes with the switch already on.
  BootScene::Instance()->SetEffects(toggle->IsOn() ? 1 : 0);
  if (toggle->IsOn()) PlaySoundEffect("stake");
}
bool ToggleEffects::SwitchIsOn() const { return BootScene::Instance()->GetEffects(); }
