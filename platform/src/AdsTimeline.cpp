/*
 * Holds delayed actions and runs the due ones when Step is told the time; nothing runs between
 * Steps. An action asked for before the first Step has no due moment until that Step supplies one.
 * NextDue lets the caller sleep until there is work.
 */
#include "AdsTimeline.h"

#include <algorithm>
#include <utility>

namespace platform::ads {

void Timeline::After(double delay, std::function<void()> action) {
  std::optional<double> due;
  if (lastNow) due = *lastNow + delay;
  entries.push_back({delay, due, nextOrder++, std::move(action)});
}

void Timeline::Step(double now) {
  // Set before any action runs, so a delay asked for by an action counts from this Step:
  // After(0.5) during Step(2) is due at 2.5.
  lastNow = now;
  for (Entry& entry : entries)
    if (!entry.due) entry.due = now + entry.delay;
  // Taken out before any runs, so that what they ask for waits for a later Step.
  const auto notYet = std::stable_partition(entries.begin(), entries.end(),
                                            [now](const Entry& entry) { return *entry.due > now + kDueTolerance; });
  std::vector<Entry> due(std::make_move_iterator(notYet), std::make_move_iterator(entries.end()));
  entries.erase(notYet, entries.end());
  std::sort(due.begin(), due.end(),
            [](const Entry& a, const Entry& b) { return *a.due != *b.due ? *a.due < *b.due : a.order < b.order; });
  for (Entry& entry : due) entry.action();
}

std::optional<double> Timeline::NextDue() const {
  std::optional<double> earliest;
  for (const Entry& entry : entries) {
    const double due = entry.due.value_or(lastNow.value_or(0));
    if (!earliest || due < *earliest) earliest = due;
  }
  return earliest;
}

}  // namespace platform::ads
