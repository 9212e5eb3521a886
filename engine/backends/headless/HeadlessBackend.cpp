// The backend without a window: nothing is drawn or heard, no input arrives from it (the
// console delivers input through the app), and its clock is stepped from outside. Text is still
// measured with the real fonts.
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../common/FontCache.h"
#include "../common/TtfMeasurer.h"
#include "engine/Backend.h"
#include "RecordingAudioOutput.h"

namespace engine {
namespace {

// An OGG stream starts with "OggS", a WAV file with "RIFF" and "WAVE" at byte 8.
bool LooksLikeAudio(const std::string& file) {
  std::array<char, 12> head{};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(head.data(), head.size())) return false;
  return std::memcmp(head.data(), "OggS", 4) == 0 ||
         (std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0);
}

}  // namespace

bool RecordingAudioOutput::Load(const std::string& file) {
  if (!LooksLikeAudio(file)) return false;
  playing = false;
  loadedFile = file;
  return true;
}

void RecordingAudioOutput::Unload() {
  playing = false;
  loadedFile.clear();
}

void RecordingAudioOutput::Play(bool loop) {
  if (loadedFile.empty()) return;
  playing = true;
  loops = loop;
}

namespace {

class HeadlessBackend : public Backend {
 public:
  bool Init(const BackendConfig&, const Resources& resources) override {
    measurer.SetResources(resources);
    return true;
  }
  void Shutdown() override {}
  void NewFrame(FrameInput&) override {}
  void Draw(const std::vector<const Element*>&) override {}
  bool NeedsRedraw() override { return false; }
  bool Busy() const override { return false; }
  void WaitForEvents(double seconds) override { Sleep(seconds); }
  void Sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
  std::unique_ptr<AudioOutput> MakeAudioOutput() override { return std::make_unique<RecordingAudioOutput>(); }
  TextMeasurer& Measurer() override { return measurer; }
  double RealSeconds() override { return 0; }
  bool HasWindow() const override { return false; }
  bool SetClipboardText(const std::string& text) override {
    clipboard = text;
    return true;
  }
  std::optional<std::string> ClipboardText() const override { return clipboard; }

 private:
  std::optional<std::string> clipboard;
  sdl::FontCache fonts;
  sdl::TtfMeasurer measurer{fonts};
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine
