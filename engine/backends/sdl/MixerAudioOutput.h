#pragma once
// Music through SDL2_mixer (OGG, WAV). The audio device opens at the first load, so that a
// window that plays nothing never waits for it.
#include <SDL_mixer.h>

#include <memory>
#include <optional>
#include <string>

#include "../common/SdlHandles.h"
#include "engine/Audio.h"

namespace engine::sdl {

using MusicPtr = std::unique_ptr<Mix_Music, Deleter<Mix_Music, Mix_FreeMusic>>;

// The open audio device; closes it and releases the subsystem when destroyed.
class MixerDevice {
 public:
  MixerDevice();
  ~MixerDevice();
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;
  bool Ok() const { return ok; }

 private:
  Subsystem audio{SDL_INIT_AUDIO};
  bool ok = false;
};

class MixerAudioOutput : public AudioOutput {
 public:
  ~MixerAudioOutput() override;
  bool Load(const std::string& file) override;
  void Unload() override;
  void Play(bool loop) override;
  void Stop() override;
  void SetVolume(float volume) override;

 private:
  bool OpenDevice();
  std::optional<MixerDevice> device;  // declared before the music, which it outlives
  MusicPtr music;
  float volume = 1;
};

}  // namespace engine::sdl
