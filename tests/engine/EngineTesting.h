#pragma once
// What the engine's tests share: a backend that takes input from the test, layouts written to
// a temporary folder, a few behaviours that write what happens to them in a journal, and an
// app made from those.
//
//   FakeBackend     queued input, counted frames and draws, a window's clock moved by waits,
//                   a system clock the test sets, silent audio, letters of half the size
//   journal         the behaviours' shared record
//   test classes    Probe, Wired, Clicker, Waiter, Survivor
//   AppTest         a test with an app over the layouts it writes
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Behaviour.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "platform/Json.h"

namespace engine_testing {

// One frame at 60 frames a second, the step most tests move the clock by.
inline constexpr double kFrame = 1.0 / 60;

using platform::Json;

// ---------------------------------------------------------------------------------------------
// FakeBackend

class SilentAudio : public engine::AudioOutput {
 public:
  bool Load(const std::string&) override { return false; }
  void Unload() override {}
  void Play(bool) override {}
  void Stop() override {}
  void SetVolume(float) override {}
};

class HalfSizeLetters : public engine::TextMeasurer {
 public:
  float Width(const std::string&, int size, const std::string& text) override {
    return 0.5f * static_cast<float>(size) * static_cast<float>(text.size());
  }
};

class FakeBackend : public engine::Backend {
 public:
  // Input handed to the app at the next frame.
  engine::FrameInput next;
  int frames = 0;
  int draws = 0;
  // As a window, for the app's windowed loop: its real clock moves only by the loop's waits,
  // which are recorded.
  bool windowed = false;
  double clock = 0;
  std::vector<double> waits;
  // The system's wall clock, Unix seconds: it jumps when the test says so.
  std::int64_t systemClock = 1'700'000'000;
  // Pictures being made, and pictures made since the last frame.
  bool busy = false;
  bool picturesMade = false;

  bool Init(const engine::BackendConfig&, const engine::Resources&) override { return true; }
  void Shutdown() override {}
  void NewFrame(engine::FrameInput& input) override {
    ++frames;
    input = std::exchange(next, {});
  }
  void Draw(const std::vector<const engine::Element*>&) override { ++draws; }
  bool NeedsRedraw() override { return std::exchange(picturesMade, false); }
  bool Busy() const override { return busy; }
  void WaitForEvents(double seconds) override {
    waits.push_back(seconds);
    clock += seconds;
  }
  void Sleep(double seconds) override { WaitForEvents(seconds); }
  std::unique_ptr<engine::AudioOutput> MakeAudioOutput() override { return std::make_unique<SilentAudio>(); }
  engine::TextMeasurer& Measurer() override { return measurer; }
  double RealSeconds() override { return clock; }
  std::int64_t SystemClock() const override { return systemClock; }
  bool HasWindow() const override { return windowed; }
  // What the app put on the clipboard last; a refusing clipboard keeps nothing.
  std::optional<std::string> clipboard;
  bool clipboardRefuses = false;
  bool SetClipboardText(const std::string& text) override {
    if (clipboardRefuses) return false;
    clipboard = text;
    return true;
  }
  std::optional<std::string> ClipboardText() const override { return clipboard; }

 private:
  HalfSizeLetters measurer;
};

// ---------------------------------------------------------------------------------------------
// Journal and test classes

std::vector<std::string>& Journal();
// "word@time", the clock to the millisecond.
std::string At(const std::string& word);

// Writes its creation, its activations and its delayed call "Mark" to the journal, counts its
// frames; has two data fields and one read-only one.
class Probe : public engine::Behaviour {
 public:
  int counter = 0;
  std::string label = "start";
  void DescribeFields(engine::Fields& fields) override;
  void DescribeOperations(engine::Operations& operations) override;
  void OnCreate() override;
  void OnFrame() override;
  void OnActivate() override;
};

// An element field, an array field and its host as a text.
class Wired : public engine::Behaviour {
 public:
  engine::Text* title = nullptr;
  std::array<engine::Button*, 2> buttons{};
  engine::Element* self = nullptr;
  void Wire(engine::Wiring& wiring) override;
};

// Writes "press ID" when its button is pressed.
class Clicker : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& wiring) override;
};

// On creation starts a sequence that writes "begin", waits 1 s, writes "middle", waits 0.5 s
// and writes "end"; a guard in the sequence writes "gone" when its frame is destroyed.
class Waiter : public engine::Behaviour {
 public:
  void OnCreate() override;
  engine::Task Run();
};

// Moves its element out of the scene to survive scene changes, then runs a sequence that
// writes "tick" every 0.25 s.
class Survivor : public engine::Behaviour {
 public:
  void OnCreate() override;
  engine::Task Run();
};

engine::Registry& TestRegistry();

// ---------------------------------------------------------------------------------------------
// AppTest

// One scene's layout: its name and elements.
struct SceneLayout {
  std::string name;
  Json elements;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  // An app over these scenes (build positions in order), at time 0, nothing opened yet.
  engine::App& MakeApp(const std::vector<SceneLayout>& layouts, engine::AppConfig config = {});
  // Runs frames of the given seconds.
  void Frames(int count, double seconds);

  TempFolder folder;
  std::unique_ptr<engine::App> app;
  FakeBackend* backend = nullptr;
};

}  // namespace engine_testing
