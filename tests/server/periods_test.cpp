// Day, ISO week and month in the service's zone, around the boundaries that matter: midnight
// in the zone rather than in UTC, a Sunday into a Monday, a year whose last week is its 53rd,
// a month's end in summer time; the first second of a day, and the day of a moment.
#include "server/Periods.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace {

TEST(PeriodsTest, KeysFollowTheZonesCalendar) {
  struct Case {
    const char* zone;
    std::int64_t moment;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // 2026-12-31 23:30 UTC is already the new year in Warsaw; 2027-01-01 is in 2026's week 53
      {"Europe/Warsaw", 1'798'759'800, {"d2027-01-01", "w2026-W53", "m2027-01"}},
      {"UTC", 1'798'759'800, {"d2026-12-31", "w2026-W53", "m2026-12"}},
      // the last second of Sunday 2027-01-03 in Warsaw, and the first of Monday, week 1
      {"Europe/Warsaw", 1'799'017'199, {"d2027-01-03", "w2026-W53", "m2027-01"}},
      {"Europe/Warsaw", 1'799'017'200, {"d2027-01-04", "w2027-W01", "m2027-01"}},
      // June's last second and July's first in summer time (UTC+2)
      {"Europe/Warsaw", 1'782'856'799, {"d2026-06-30", "w2026-W27", "m2026-06"}},
      {"Europe/Warsaw", 1'782'856'800, {"d2026-07-01", "w2026-W27", "m2026-07"}},
  };
  for (const Case& c : cases) EXPECT_EQ(server::PeriodCalendar(c.zone).PeriodsOf(c.moment), c.expected) << c.zone << " " << c.moment;
}

TEST(PeriodsTest, OnlyTheThreeTagsNameAPeriod) {
  const server::PeriodCalendar calendar("Europe/Warsaw");
  EXPECT_EQ(calendar.PeriodOf("w", 1'798'759'800), "w2026-W53");
  for (const char* tag : {"", "D", "y", "dd", "d ", "all"}) EXPECT_EQ(calendar.PeriodOf(tag, 1'798'759'800), std::nullopt) << tag;
}

// The days the listing of reports counts from and shows.
TEST(PeriodsTest, ADayStartsAtItsMidnightInTheZone) {
  struct Case {
    const char* zone;
    int year, month, day;
    std::int64_t start;
  };
  const Case cases[] = {
      {"Europe/Warsaw", 2027, 1, 1, 1'798'758'000},  // 23:00 UTC the day before
      {"UTC", 2027, 1, 1, 1'798'761'600},
      {"Europe/Warsaw", 2026, 7, 1, 1'782'856'800},  // in summer time
      {"America/Santiago", 2026, 9, 6, 1'788'667'200},  // its clocks skip midnight: the day begins at 01:00
  };
  for (const Case& c : cases) {
    const server::PeriodCalendar calendar(c.zone);
    EXPECT_EQ(calendar.StartOf(c.year, c.month, c.day), c.start) << c.zone;
    char date[11];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", c.year, c.month, c.day);
    EXPECT_EQ(calendar.DateOf(c.start), date) << c.zone;
    EXPECT_NE(calendar.DateOf(c.start - 1), date) << c.zone;
  }
}

TEST(PeriodsTest, AnUnknownZoneIsRefused) {
  EXPECT_THROW(server::PeriodCalendar("Mars/Olympus"), std::invalid_argument);
  EXPECT_THROW(server::PeriodCalendar(""), std::invalid_argument);
}

}  // namespace
