// The one music source. Whether music starts is decided by the stored switch each time; the
// menu music keeps playing across the screens around the menu, the game music restarts with
// every game.
#include "Scripts/Boot/BootScene.h"

#include "engine/App.h"
#include "engine/Audio.h"

namespace {

constexpr float kMusicVolume = 0.2f;

}  // namespace

engine::MusicSource& BootScene::SoundSource() { return GetApp().Music(); }

void BootScene::StopSound() { SoundSource().Stop(); }

void BootScene::PlaySound() { SoundSource().Play(); }

void BootScene::PlayMenuSound() {
  if (!GetSound()) return;
  if (currentAudioClip == "menu") return;
  currentAudioClip = "menu";
  auto& source = SoundSource();
  source.SetVolume(kMusicVolume);
  source.Stop();
  source.SetClip("sounds/menu");
  source.Play();
}

void BootScene::PlayGameSound() {
  if (!GetSound()) return;
  currentAudioClip = "game";
  auto& source = SoundSource();
  source.Stop();
  source.SetVolume(kMusicVolume);
  source.SetClip("sounds/game");
  source.Play();
}
