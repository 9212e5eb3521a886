// The sound effects: short clips under "sounds/effects/" played over the music, fire and forget
// (nothing waits for one, so no timing of the game changes). Whether one plays is decided by
// the stored effects switch each time, as the music's is.
#include "Database/SettingsEffects.h"
#include "Scripts/Boot/BootScene.h"
#include "Scripts/SoundEffects.h"
#include "engine/App.h"
#include "engine/Audio.h"

namespace {

constexpr float kEffectsVolume = 0.6f;

}  // namespace

bool BootScene::GetEffects() {
  return (effectsColumn ? SettingsEffects::Read(dbManager) : SettingsEffects::Stored(dbManager)) == 1;
}

void BootScene::SetEffects(int isEffects) {
  if (SettingsEffects::Set(dbManager, isEffects)) effectsColumn = true;
}

void BootScene::PlayEffect(std::string_view name) {
  if (!GetEffects()) return;
  GetApp().Effects().Play("sounds/effects/" + std::string(name), kEffectsVolume);
}

void PlaySoundEffect(std::string_view name) {
  if (BootScene* boot = BootScene::Instance()) boot->PlayEffect(name);
}
