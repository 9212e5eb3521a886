// The one music source over its output: it keeps the state that the app and the console read
// (clip, volume, loop, playing), and tells the output only what changes what is heard. The
// effects source hands each clip to its output and keeps the names of the last ones started.
#include "engine/Audio.h"

#include <algorithm>

#include "engine/Resources.h"
#include "platform/Log.h"

namespace engine {

MusicSource::MusicSource(std::unique_ptr<AudioOutput> output, const Resources& resources)
    : output(std::move(output)), resources(resources) {
  this->output->SetVolume(volume);
}

void MusicSource::SetVolume(float value) {
  volume = std::clamp(value, 0.0f, 1.0f);
  output->SetVolume(volume);
}

void MusicSource::SetClip(const std::string& resourcePath) {
  Stop();
  auto file = resources.Audio(resourcePath);
  if (file && output->Load(file->string())) {
    clip = resourcePath;
    return;
  }
  if (file) platform::LogError("not an audio clip: " + file->string());
  output->Unload();
  clip.reset();
}

void MusicSource::ClearClip() {
  Stop();
  output->Unload();
  clip.reset();
}

void MusicSource::Play() {
  if (!clip) return;
  output->Play(loop);
  playing = true;
}

void MusicSource::Stop() {
  if (playing) output->Stop();
  playing = false;
}

EffectSource::EffectSource(std::unique_ptr<EffectOutput> output, const Resources& resources)
    : output(std::move(output)), resources(resources) {}

void EffectSource::Play(const std::string& resourcePath, float volume) {
  auto file = resources.Audio(resourcePath);
  if (!file) return;
  if (!output->Play(file->string(), std::clamp(volume, 0.0f, 1.0f))) {
    platform::LogError("not an audio clip: " + file->string());
    return;
  }
  played.push_back(resourcePath);
  if (played.size() > kept) played.pop_front();
}

}  // namespace engine
