#pragma once
// The headless backend under a system clock that the test moves: an app made on it without a
// stepped clock reads its wall clock as the window does, afresh from the system, and a stall or
// a suspended machine is one jump of `now` while the frames go on as short as ever.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.h"

class SystemClockBackend : public engine::Backend {
 public:
  explicit SystemClockBackend(std::int64_t now) : now(now) {}

  std::int64_t now;  // Unix seconds

  bool Init(const engine::BackendConfig& config, const engine::Resources& resources) override {
    return headless->Init(config, resources);
  }
  void Shutdown() override { headless->Shutdown(); }
  void NewFrame(engine::FrameInput& input) override { headless->NewFrame(input); }
  void Draw(const std::vector<const engine::Element*>& roots) override { headless->Draw(roots); }
  bool NeedsRedraw() override { return headless->NeedsRedraw(); }
  bool Busy() const override { return headless->Busy(); }
  void WaitForEvents(double seconds) override { headless->WaitForEvents(seconds); }
  void Sleep(double seconds) override { headless->Sleep(seconds); }
  std::unique_ptr<engine::AudioOutput> MakeAudioOutput() override;  // beside the sound, in the .cpp
  engine::TextMeasurer& Measurer() override { return headless->Measurer(); }
  double RealSeconds() override { return headless->RealSeconds(); }
  std::int64_t SystemClock() const override { return now; }
  bool HasWindow() const override { return headless->HasWindow(); }
  bool SetClipboardText(const std::string& text) override { return headless->SetClipboardText(text); }
  std::optional<std::string> ClipboardText() const override { return headless->ClipboardText(); }

 private:
  std::unique_ptr<engine::Backend> headless = engine::MakeHeadlessBackend();
};

// The backend of a test's app: the headless one for a stepped clock, or, for the window's clock,
// one under a system clock standing at `start` (kept in `systemClock` for the test to move).
inline std::unique_ptr<engine::Backend> BackendFor(bool windowClock, std::int64_t start,
                                                   SystemClockBackend*& systemClock) {
  systemClock = nullptr;
  if (!windowClock) return engine::MakeHeadlessBackend();
  auto backend = std::make_unique<SystemClockBackend>(start);
  systemClock = backend.get();
  return backend;
}
