/*
 * Reduces the history of games and answers to one Statistics value. Of walks the games for totals,
 * best scores and the set of days played, which Streaks then reads as runs; the answers are
 * grouped by level and, in RankCategories, by category. Days are compared as whole days since
 * 1970-01-01, so neighbouring dates differ by 1 across months too, and today must use the same
 * count.
 */
#include "Scripts/Stats/Statistics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>

std::string LocalDay(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&time, &local);
  char text[16];
  return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &local));
}

std::optional<int> DayNumber(const std::string& day) {
  int y = 0;
  unsigned m = 0, d = 0;
  char end = 0;
  // The closing %c must stay unmatched, as a fourth conversion means extra characters; the length
  // check turns away unpadded dates such as 2024-1-5.
  if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &end) != 3) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
  if (!date.ok()) return std::nullopt;
  return static_cast<int>(std::chrono::sys_days(date).time_since_epoch().count());
}

std::optional<int> Statistics::Share::Percent() const {
  if (asked == 0) return std::nullopt;
  return static_cast<int>(std::lround(100.0 * right / asked));
}

namespace {

// The longest run of consecutive days, and the run that ends today or yesterday.
void Streaks(const std::set<int>& days, int today, Statistics& s) {
  int run = 0;
  std::optional<int> previous;
  for (const int day : days) {
    // The set yields each day once, ascending, so days 3, 4, 5, 9 give runs 1, 2, 3, 1.
    run = previous && day == *previous + 1 ? run + 1 : 1;
    s.longestStreak = std::max(s.longestStreak, run);
    previous = day;
  }
  // Here run belongs to the latest day: if that is 9, its run counts as current when today is 9 or
  // 10.
  if (previous && (*previous == today || *previous == today - 1)) s.currentStreak = run;
}

// Higher share first; between equal shares, more answers first, then by name.
bool Better(const Statistics::CategoryShare& a, const Statistics::CategoryShare& b) {
  // Cross-multiplying compares shares without rounding: 2 of 3 beats 3 of 5, as 2*5=10 exceeds
  // 3*3=9.
  const long long left = static_cast<long long>(a.share.right) * b.share.asked;
  const long long right = static_cast<long long>(b.share.right) * a.share.asked;
  if (left != right) return left > right;
  if (a.share.asked != b.share.asked) return a.share.asked > b.share.asked;
  return a.category < b.category;
}

void RankCategories(const std::vector<HistoryAnswer>& answers, Statistics& s) {
  std::map<std::string, Statistics::Share> byCategory;
  for (const HistoryAnswer& answer : answers) {
    Statistics::Share& share = byCategory[answer.Category];
    ++share.asked;
    share.right += answer.Correct == 1;
  }
  std::vector<Statistics::CategoryShare> ranked;
  for (const auto& [category, share] : byCategory) ranked.push_back({category, share});
  std::sort(ranked.begin(), ranked.end(), Better);
  // The better half (the middle one too) are the best, the rest the worst, five at most each.
  const std::size_t bestCount = std::min(Statistics::rankedCategories, (ranked.size() + 1) / 2);
  // Seven categories split into 4 best and 3 worst; a single one is only best, so the lists never
  // overlap.
  const std::size_t worstCount = std::min(Statistics::rankedCategories, ranked.size() - bestCount);
  s.bestCategories.assign(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(bestCount));
  s.worstCategories.assign(ranked.rbegin(), ranked.rbegin() + static_cast<std::ptrdiff_t>(worstCount));
}

}  // namespace

Statistics Statistics::Of(const HistoryTable::Rows& history, int today) {
  Statistics s;
  for (int i = 0; i < chartDays; ++i) s.lastDays[i].day = today - (chartDays - 1) + i;
  std::set<int> days;
  for (const History& game : history.games) {
    ++s.played;
    s.won += game.Won == 1;
    s.bestScore = std::max(s.bestScore.value_or(game.Score), game.Score);
    const std::optional<int> day = DayNumber(game.Day);
    // A game whose day cannot be read still counts in the totals and best score.
    if (!day) continue;
    days.insert(*day);
    const int slot = *day - s.lastDays.front().day;
    if (slot >= 0 && slot < chartDays)
      s.lastDays[slot].best = std::max(s.lastDays[slot].best.value_or(game.Score), game.Score);
  }
  s.lost = s.played - s.won;
  Streaks(days, today, s);
  for (const HistoryAnswer& answer : history.answers) {
    // Level indexes byLevel, so others are skipped here; RankCategories still counts them.
    if (answer.Level < 0 || answer.Level > 3) continue;
    ++s.byLevel[answer.Level].asked;
    s.byLevel[answer.Level].right += answer.Correct == 1;
  }
  RankCategories(history.answers, s);
  return s;
}
