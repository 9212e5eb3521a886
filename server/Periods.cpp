#include "server/Periods.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace server {

struct PeriodCalendar::Prototype {
  std::unique_ptr<icu::Calendar> calendar;
};

PeriodCalendar::PeriodCalendar(const std::string& zone) {
  std::unique_ptr<icu::TimeZone> timeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  if (!timeZone || *timeZone == icu::TimeZone::getUnknown()) throw std::invalid_argument("unknown time zone: " + zone);
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(timeZone.release(), status);
  if (U_FAILURE(status)) throw std::invalid_argument("no calendar for the time zone " + zone);
  calendar->setFirstDayOfWeek(UCAL_MONDAY);
  calendar->setMinimalDaysInFirstWeek(4);
  prototype = std::make_unique<Prototype>(Prototype{std::move(calendar)});
}

PeriodCalendar::~PeriodCalendar() = default;

std::optional<std::string> PeriodCalendar::PeriodOf(std::string_view tag, std::int64_t moment) const {
  if (tag != "d" && tag != "w" && tag != "m") return std::nullopt;
  std::unique_ptr<icu::Calendar> calendar(prototype->calendar->clone());
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(static_cast<UDate>(moment) * 1000.0, status);
  char key[32];
  if (tag == "d")
    std::snprintf(key, sizeof key, "d%04d-%02d-%02d", calendar->get(UCAL_YEAR, status), calendar->get(UCAL_MONTH, status) + 1,
                  calendar->get(UCAL_DATE, status));
  else if (tag == "w")
    std::snprintf(key, sizeof key, "w%04d-W%02d", calendar->get(UCAL_YEAR_WOY, status), calendar->get(UCAL_WEEK_OF_YEAR, status));
  else
    std::snprintf(key, sizeof key, "m%04d-%02d", calendar->get(UCAL_YEAR, status), calendar->get(UCAL_MONTH, status) + 1);
  if (U_FAILURE(status)) throw std::runtime_error("the calendar cannot place " + std::to_string(moment));
  return std::string(key);
}

std::string PeriodCalendar::DateOf(std::int64_t moment) const { return PeriodOf("d", moment)->substr(1); }

std::int64_t PeriodCalendar::StartOf(int year, int month, int day) const {
  std::unique_ptr<icu::Calendar> calendar(prototype->calendar->clone());
  calendar->clear();
  calendar->set(year, month - 1, day);
  UErrorCode status = U_ZERO_ERROR;
  const UDate start = calendar->getTime(status);
  if (U_FAILURE(status)) throw std::runtime_error("the calendar cannot place " + std::to_string(year) + "-" + std::to_string(month));
  return static_cast<std::int64_t>(std::floor(start / 1000.0));
}

std::vector<std::string> PeriodCalendar::PeriodsOf(std::int64_t moment) const {
  return {*PeriodOf("d", moment), *PeriodOf("w", moment), *PeriodOf("m", moment)};
}

}  // namespace server
