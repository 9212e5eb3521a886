#pragma once
// The one music source: volume, clip, play, stop, looping; and the effects: short clips played
// over the music, fire and forget. The outputs are SDL2_mixer in the window and silent headless.
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Resources;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // False when the file is missing or is not audio.
  virtual bool Load(const std::string& file) = 0;
  virtual void Unload() = 0;
  virtual void Play(bool loop) = 0;
  virtual void Stop() = 0;
  virtual void SetVolume(float volume) = 0;  // 0 to 1
};

class MusicSource {
 public:
  MusicSource(std::unique_ptr<AudioOutput> output, const Resources& resources);

  float Volume() const { return volume; }
  void SetVolume(float value);
  // Loads the audio resource as the clip; when it is missing or not audio the source has no
  // clip (logged). Stops what was playing.
  void SetClip(const std::string& resourcePath);
  void ClearClip();
  const std::optional<std::string>& Clip() const { return clip; }
  bool Loops() const { return loop; }
  void SetLoop(bool value) { loop = value; }
  // Plays the held clip from its start; without a clip nothing is heard.
  void Play();
  void Stop();
  bool IsPlaying() const { return playing; }

 private:
  std::unique_ptr<AudioOutput> output;
  const Resources& resources;
  std::optional<std::string> clip;
  float volume = 1;
  bool loop = true;
  bool playing = false;
};

// Plays a file once from its start on a channel of its own and returns at once; false when the
// file is missing or is not audio. With no audio device nothing is heard and nothing is wrong
// with the file: the device's failure is logged once, where it is opened.
class EffectOutput {
 public:
  virtual ~EffectOutput() = default;
  virtual bool Play(const std::string& file, float volume) = 0;  // volume 0 to 1
};

class EffectSource {
 public:
  EffectSource(std::unique_ptr<EffectOutput> output, const Resources& resources);

  // Starts the audio resource; nothing waits for it, and a clip that is missing or not audio is
  // logged and not heard.
  void Play(const std::string& resourcePath, float volume = 1);
  // The clips started, oldest first: the last `kept` of them (what the console shows).
  static constexpr std::size_t kept = 32;
  const std::deque<std::string>& Played() const { return played; }

 private:
  std::unique_ptr<EffectOutput> output;
  const Resources& resources;
  std::deque<std::string> played;
};

}  // namespace engine
