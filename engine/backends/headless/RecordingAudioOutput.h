#pragma once
// The headless audio output: silent, it remembers what it was last told.
#include <string>

#include "engine/Audio.h"

namespace engine {

class RecordingAudioOutput : public AudioOutput {
 public:
  // Accepts an existing OGG or WAV file by its first bytes (nothing is decoded).
  bool Load(const std::string& file) override;
  void Unload() override;
  void Play(bool loop) override;
  void Stop() override { playing = false; }
  void SetVolume(float value) override { volume = value; }

  const std::string& LoadedFile() const { return loadedFile; }  // empty: none
  bool Playing() const { return playing; }
  bool Loops() const { return loops; }
  float Volume() const { return volume; }

 private:
  std::string loadedFile;
  bool playing = false;
  bool loops = false;
  float volume = 1;
};

}  // namespace engine
