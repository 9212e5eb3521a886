// The menu's day mark and today's total: the stored day against the local date of the TZ zone,
// the total restarted on a new day before anything shows it, and its count-up on screen.
//
//   day mark    first opening, same day, later day, a clock set back, the zone's midnight
//   count-up    60 frames from 0 to the total, downwards for a negative total, 0 at once
#include <gtest/gtest.h>

#include <cmath>

#include "MenuScreenTesting.h"
#include "platform/Text.h"

namespace {

using menu_testing::kChristmasEve;
using menu_testing::kDay;
using menu_testing::MenuScreenTest;
using menu_testing::WithProfile;

class MenuDayTest : public MenuScreenTest {};

TEST_F(MenuDayTest, TheTotalRestartsOnTheFirstOpeningOfAnotherDay) {
  struct Case {
    const char* what;
    std::string storedDay;
    std::int64_t clock;
    int total;
    const char* day;
  };
  const Case cases[] = {
      {"first opening after installation", "-", kChristmasEve, 4321, "24-12-2026"},
      {"again on the same day", "24-12-2026", kChristmasEve, 4321, "24-12-2026"},
      {"the next day", "23-12-2026", kChristmasEve, 0, "24-12-2026"},
      {"a clock set back a day", "25-12-2026", kChristmasEve, 0, "24-12-2026"},
      // 23:30 UTC is already the next day in Warsaw.
      {"after the zone's midnight", "24-12-2026", kChristmasEve + 12 * 3600 + 30 * 60, 0, "25-12-2026"},
      {"before the zone's midnight", "24-12-2026", kChristmasEve + 12 * 3600 - 30 * 60, 4321, "24-12-2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings row = WithProfile("Ola", 4321);
    row.Day = c.storedDay;
    OpenMenu(row, c.clock);
    EXPECT_EQ(Row().Total_score, c.total);
    EXPECT_EQ(Row().Day, c.day);
    // Nothing showed the old total: the count-up aims at the new one from the start.
    EXPECT_EQ(Menu()["score"], c.total);
    Tick(1.1);
    EXPECT_EQ(Text("textTodayScore"), platform::FormatGroupedNumber(c.total));
  }
}

TEST_F(MenuDayTest, OpeningTheMenuTwiceOnOneDayResetsNothing) {
  OpenMenu(WithProfile("Ola", 500), kChristmasEve);
  ExecuteOnRow("UPDATE Settings SET Total_score = 800 WHERE Id = 1");  // a game won meanwhile
  ReopenMenu();
  EXPECT_EQ(Row().Total_score, 800);
  EXPECT_EQ(Row().Day, "24-12-2026");
}

TEST_F(MenuDayTest, TheTotalCountsUpInSixtyFrames) {
  struct Case {
    int total;
    float half;
    const char* label;  // grouped as the ranking writes scores
  };
  const Case cases[] = {{6000, 3000, "6\u00a0000"}, {-600, -300, "-600"}, {12345, 12345.0f / 2, "12\u00a0345"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    OpenMenu(WithProfile("Ola", c.total));
    EXPECT_EQ(Menu()["tempScore"], 0);
    EXPECT_EQ(Menu()["animate"], true);
    EXPECT_NEAR(Menu()["step"].get<float>(), c.total / 60.0f, 1e-3);
    EXPECT_EQ(Text("textTodayScore"), "0");
    for (int frame = 0; frame < 30; ++frame) Frame(1.0 / 60);
    EXPECT_NEAR(Menu()["tempScore"].get<float>(), c.half, std::fabs(c.half) * 1e-3);
    EXPECT_EQ(Text("textTodayScore"), platform::FormatGroupedNumber(std::lround(c.half)));
    for (int frame = 0; frame < 32; ++frame) Frame(1.0 / 60);
    EXPECT_EQ(Menu()["tempScore"], c.total);
    EXPECT_EQ(Menu()["animate"], false);
    EXPECT_EQ(Text("textTodayScore"), c.label);
  }
}

TEST_F(MenuDayTest, AZeroTotalStaysAtZero) {
  OpenMenu(WithProfile("Ola", 0));
  Frame(1.0 / 60);
  EXPECT_EQ(Menu()["animate"], false);
  EXPECT_EQ(Text("textTodayScore"), "0");
}

}  // namespace
