#pragma once
// The clock of the stand-in SDKs: actions due some time after they were asked for, run from
// Step(now) in the order they became due (ties: in the order they were asked for).
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::ads {

// The clock is a sum of frame lengths such as 1/60 s, so "due" allows for the rounding of that
// sum, as the engine's waits do.
inline constexpr double kDueTolerance = 1e-9;

class Timeline {
 public:
  // Due delay seconds after the clock's last Step; before any Step, after the first one's time.
  // An action asked for during a Step runs at a later Step, never in the same one.
  void After(double delay, std::function<void()> action);
  void Step(double now);
  // The earliest due moment; an action asked for before any Step is due at the first one (0).
  std::optional<double> NextDue() const;

 private:
  struct Entry {
    double delay;
    std::optional<double> due;
    std::uint64_t order;
    std::function<void()> action;
  };
  std::optional<double> lastNow;
  std::uint64_t nextOrder = 0;
  std::vector<Entry> entries;
};

// Runs a handler that the app may have left empty.
template <class Handler, class... Args>
void Call(const Handler& handler, Args&&... args) {
  if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace platform::ads
