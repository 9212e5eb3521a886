#pragma once
// The periods of the rankings in the service's time zone: "d" the day, "w" the ISO week
// (Monday first, the week of the year's first Thursday is week 1), "m" the calendar month.
// Each period has a key, a text that names it alone ("d2026-12-24", "w2026-W52", "m2026-12"),
// under which the store keeps its totals.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class PeriodCalendar {
 public:
  // Throws std::invalid_argument for a zone the time-zone database does not know.
  explicit PeriodCalendar(const std::string& zone);
  ~PeriodCalendar();

  // The keys of the day, the week and the month that hold the moment (Unix seconds).
  std::vector<std::string> PeriodsOf(std::int64_t moment) const;
  // The key of the tag's period that holds the moment; nothing for a tag other than d, w, m.
  std::optional<std::string> PeriodOf(std::string_view tag, std::int64_t moment) const;
  // The day that holds the moment, as YYYY-MM-DD.
  std::string DateOf(std::int64_t moment) const;
  // The first second of the day (month 1 to 12): its midnight, or the moment its day begins when
  // a change of the clocks skips midnight.
  std::int64_t StartOf(int year, int month, int day) const;

 private:
  struct Prototype;  // the zone's calendar, cloned for each use: a calendar is not shared
  std::unique_ptr<Prototype> prototype;
};

}  // namespace server
