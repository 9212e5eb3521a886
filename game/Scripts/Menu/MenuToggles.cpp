/*
 * Toggle changes go straight to BootScene; the sound toggle's state picks the branch, while the
 * other two calls pass no state at all.
 */
#include "Scripts/Menu/MenuToggles.h"

#include "Scripts/Boot/BootScene.h"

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

void MenuToggle::SetRandomTiles() { BootScene::Instance()->SetRandomTiles(); }

void ToggleOnlyFinal::SetOnlyFinal() { BootScene::Instance()->SetOnlyFinal(); }
