// The app's wall clock: on a stepped clock it moves with the frames from its start; in the
// window it is the system clock, read afresh, so that a stall or a suspended machine, which the
// window's loop takes as one short frame, never puts it behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "EngineTesting.h"

namespace {

using engine_testing::AppTest;
using engine_testing::Json;

constexpr std::int64_t kSystemAtStart = 1'700'000'000;  // the fake backend's system clock at start
constexpr std::int64_t kNineHours = 9 * 3600;

class WallClock : public AppTest {};

TEST_F(WallClock, InTheWindowItIsTheSystemClockAndSteppedItMovesWithTheFrames) {
  struct Case {
    const char* what;
    bool stepped;
    std::optional<std::int64_t> wallClockStart;
    std::int64_t atStart;
    std::int64_t afterTheStall;  // 90.5 s of frames, then the system clock 9 hours on
  };
  const Case cases[] = {
      {"the window: the system clock", false, std::nullopt, kSystemAtStart, kSystemAtStart + kNineHours},
      {"the window started at another moment: shifted, still read afresh", false, 1'000'000'000, 1'000'000'000,
       1'000'000'000 + kNineHours},
      {"stepped: only the frames move it", true, 1'000'000'000, 1'000'000'000, 1'000'000'090},
      {"stepped from the system's moment at start", true, std::nullopt, kSystemAtStart, kSystemAtStart + 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::AppConfig config;
    config.steppedClock = c.stepped;
    config.wallClockStart = c.wallClockStart;
    MakeApp({{"scene", Json::array()}}, config);
    EXPECT_EQ(app->WallClock(), c.atStart);
    Frames(362, 0.25);
    backend->systemClock += kNineHours;
    EXPECT_EQ(app->WallClock(), c.afterTheStall);
  }
}

}  // namespace
