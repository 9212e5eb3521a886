#pragma once
// The service's clock: Unix seconds with their fraction. The time window of submissions, the
// periods and the rate limit all read it, so that tests set time instead of waiting for it.
#include <chrono>
#include <cstdint>
#include <optional>

namespace server {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

// The real time, or a given start (--clock) that then runs on with the machine's steady clock.
class RunningClock final : public Clock {
 public:
  explicit RunningClock(std::optional<std::int64_t> startUnix = std::nullopt)
      : origin(startUnix ? static_cast<double>(*startUnix)
                         : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()),
        started(std::chrono::steady_clock::now()) {}

  double Now() const override {
    return origin + std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

 private:
  double origin;
  std::chrono::steady_clock::time_point started;
};

}  // namespace server
