/*
 * Plays one piece of music and short effects through SDL2_mixer, opening the audio device at the
 * first load or effect. Both outputs take the device from one shared holder and keep it until they
 * are destroyed, so that music and chunks are stopped and freed while it is still open. A device
 * that failed to open stays with its holders as not ok, and their calls then make no sound.
 */
#include "MixerAudioOutput.h"

#include <cmath>

#include "platform/Log.h"

namespace engine::sdl {

MixerDevice::MixerDevice() {
  if (!audio.Ok()) {
    platform::LogError(std::string("no audio: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  ok = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
  if (!ok) platform::LogError(std::string("no audio device: ") + Mix_GetError());
}

MixerDevice::~MixerDevice() {
  if (ok) Mix_CloseAudio();
  Mix_Quit();
}

std::shared_ptr<MixerDevice> MixerDevice::Shared() {
  static std::weak_ptr<MixerDevice> open;
  std::shared_ptr<MixerDevice> device = open.lock();
  if (!device) open = device = std::make_shared<MixerDevice>();
  return device;
}

MixerAudioOutput::~MixerAudioOutput() {
  if (music) Mix_HaltMusic();
  music.reset();
}

bool MixerAudioOutput::OpenDevice() {
  if (!device) {
    device = MixerDevice::Shared();
    // A volume set before the device opened was only remembered, so it is applied here; 0.5
    // becomes 64 of the mixer's 128.
    if (device->Ok()) SetVolume(volume);
  }
  return device->Ok();
}

bool MixerAudioOutput::Load(const std::string& file) {
  Unload();
  if (!OpenDevice()) return false;
  music.reset(Mix_LoadMUS(file.c_str()));
  return music != nullptr;
}

void MixerAudioOutput::Unload() {
  if (!music) return;
  Mix_HaltMusic();
  music.reset();
}

void MixerAudioOutput::Play(bool loop) {
  if (music) Mix_PlayMusic(music.get(), loop ? -1 : 0);
}

void MixerAudioOutput::Stop() {
  if (music) Mix_HaltMusic();
}

void MixerAudioOutput::SetVolume(float value) {
  volume = value;
  if (device && device->Ok()) Mix_VolumeMusic(static_cast<int>(std::lround(value * MIX_MAX_VOLUME)));
}

MixerEffectOutput::~MixerEffectOutput() {
  if (device && device->Ok()) Mix_HaltChannel(-1);
  chunks.clear();
}

bool MixerEffectOutput::Play(const std::string& file, float volume) {
  if (!device) device = MixerDevice::Shared();
  // Without a device the effect counts as played; false is kept for a file that can't be loaded.
  if (!device->Ok()) return true;
  auto found = chunks.find(file);
  if (found == chunks.end()) {
    ChunkPtr chunk(Mix_LoadWAV(file.c_str()));
    if (!chunk) return false;
    found = chunks.emplace(file, std::move(chunk)).first;
  }
  Mix_VolumeChunk(found->second.get(), static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  Mix_PlayChannel(-1, found->second.get(), 0);  // no free channel: this one is not heard
  return true;
}

}  // namespace engine::sdl
