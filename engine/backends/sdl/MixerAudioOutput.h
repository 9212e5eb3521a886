#pragma once
// Music and effects through SDL2_mixer (OGG, WAV). The one audio device opens at the first
// load, so that a window that plays nothing never waits for it; music and effects share it.
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>

#include "../common/SdlHandles.h"
#include "engine/Audio.h"

namespace engine::sdl {

using MusicPtr = std::unique_ptr<Mix_Music, Deleter<Mix_Music, Mix_FreeMusic>>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, Deleter<Mix_Chunk, Mix_FreeChunk>>;

// The open audio device; closes it and releases the subsystem when destroyed.
class MixerDevice {
 public:
  MixerDevice();
  ~MixerDevice();
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;
  bool Ok() const { return ok; }
  // The open device, opened by the first that asks; it closes when the last holder lets go.
  static std::shared_ptr<MixerDevice> Shared();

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
  std::shared_ptr<MixerDevice> device;  // declared before the music, which it outlives
  MusicPtr music;
  float volume = 1;
};

// Each effect on a free channel of the mixer; a file is decoded once and kept.
class MixerEffectOutput : public EffectOutput {
 public:
  ~MixerEffectOutput() override;
  bool Play(const std::string& file, float volume) override;

 private:
  std::shared_ptr<MixerDevice> device;  // outlives the chunks
  std::map<std::string, ChunkPtr> chunks;
};

}  // namespace engine::sdl
