// The system's wall clock, the silent effects, and the pointer button's names in layouts and on
// the console.
#include "engine/Backend.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "engine/Audio.h"
#include "platform/Json.h"

namespace engine {
namespace {

class SilentEffectOutput : public EffectOutput {
 public:
  bool Play(const std::string& file, float) override { return std::filesystem::is_regular_file(file); }
};

}  // namespace

std::unique_ptr<EffectOutput> Backend::MakeEffectOutput() { return std::make_unique<SilentEffectOutput>(); }

std::int64_t Backend::SystemClock() const {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return now.time_since_epoch().count();
}

void to_json(platform::Json& json, PointerButton button) { json = button == PointerButton::Left ? "left" : "right"; }

void from_json(const platform::Json& json, PointerButton& button) {
  if (json == "left") button = PointerButton::Left;
  else if (json == "right") button = PointerButton::Right;
  else throw std::invalid_argument("a pointer button is \"left\" or \"right\"");
}

}  // namespace engine
