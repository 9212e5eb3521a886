// The statistics worked out from the history: counts and best score, streaks of local days,
// right answers by level and for the final, the best and worst categories, the 14 days' chart;
// and the local day of a time in the TZ zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Scripts/Stats/Statistics.h"

namespace {

// Fixed, so the streaks and the chart don't depend on the date of the run. The dereference needs a
// real date, since DayNumber gives nullopt for anything else.
const int kToday = *DayNumber("2026-12-30");

History Game(const std::string& day, int won, int score) {
  History game;
  game.Day = day;
  game.Won = won;
  game.Score = score;
  return game;
}

HistoryAnswer Answer(const std::string& category, int level, int right) {
  HistoryAnswer answer;
  answer.Category = category;
  answer.Level = level;
  answer.Correct = right;
  return answer;
}

// Keeps the order and the duplicates of the list, so a case can store its days unsorted or a day
// twice. Each game is lost with the same score, as only the days matter to streaks.
HistoryTable::Rows GamesOn(const std::vector<std::string>& days) {
  HistoryTable::Rows rows;
  for (const std::string& day : days) rows.games.push_back(Game(day, 0, 100));
  return rows;
}

TEST(Statistics, CountsTheGamesAndTheBestScore) {
  HistoryTable::Rows rows;
  rows.games = {Game("2026-12-29", 1, 2400), Game("2026-12-30", 0, -300), Game("2026-12-30", 1, 1800)};
  const Statistics s = Statistics::Of(rows, kToday);
  EXPECT_EQ(s.played, 3);
  EXPECT_EQ(s.won, 2);
  EXPECT_EQ(s.lost, 1);
  EXPECT_EQ(s.bestScore, 2400);

  // With no games the best score is empty rather than 0, because 0 or less can be a real score.
  const Statistics none = Statistics::Of({}, kToday);
  EXPECT_EQ(none.played, 0);
  EXPECT_EQ(none.bestScore, std::nullopt);
  EXPECT_EQ(none.byLevel[1].Percent(), std::nullopt);
}

TEST(Statistics, StreaksAreRunsOfCalendarDays) {
  struct Case {
    const char* name;
    std::vector<std::string> days;
    int current, longest;
  };
  // The current streak may end today or yesterday, as today's game may still come. In the gap case
  // the 29th and 30th give a current streak of 2, while the 20th to 22nd give the longest, 3.
  const Case cases[] = {
      {"no games", {}, 0, 0},
      {"today only", {"2026-12-30"}, 1, 1},
      {"two games today are one day", {"2026-12-30", "2026-12-30"}, 1, 1},
      {"up to yesterday: not broken yet", {"2026-12-28", "2026-12-29"}, 2, 2},
      {"the day before yesterday: broken", {"2026-12-27", "2026-12-28"}, 0, 2},
      {"a gap", {"2026-12-20", "2026-12-21", "2026-12-22", "2026-12-29", "2026-12-30"}, 2, 3},
      {"across a month and a year", {"2025-12-31", "2026-01-01", "2026-01-02"}, 0, 3},
      {"stored out of order", {"2026-12-30", "2026-12-28", "2026-12-29"}, 3, 3},
  };
  for (const Case& c : cases) {
    const Statistics s = Statistics::Of(GamesOn(c.days), kToday);
    EXPECT_EQ(s.currentStreak, c.current) << c.name;
    EXPECT_EQ(s.longestStreak, c.longest) << c.name;
  }
}

TEST(Statistics, RightAnswersByLevelAndForTheFinal) {
  HistoryTable::Rows rows;
  rows.answers = {Answer("A", 1, 1), Answer("A", 1, 1), Answer("B", 1, 0), Answer("B", 2, 0),
                  Answer("F", HistoryAnswer::finalLevel, 1), Answer("F", HistoryAnswer::finalLevel, 0),
                  Answer("F", HistoryAnswer::finalLevel, 0)};
  const Statistics s = Statistics::Of(rows, kToday);
  EXPECT_EQ(s.byLevel[1].Percent(), 67);  // 2 of 3, rounded
  EXPECT_EQ(s.byLevel[2].Percent(), 0);
  // A level with no answers has no percentage, unlike level 2 above, where its one answer was
  // wrong and the result is a real 0.
  EXPECT_EQ(s.byLevel[3].Percent(), std::nullopt);
  // Index 0 holds the final's answers: 1 right of 3 is 33.
  EXPECT_EQ(s.byLevel[0].Percent(), 33);
}

// Keeps the order of the shares, so the comparisons below check the ranking as well as the
// membership.
std::vector<std::string> Names(const std::vector<Statistics::CategoryShare>& shares) {
  std::vector<std::string> names;
  for (const auto& share : shares) names.push_back(share.category);
  return names;
}

TEST(Statistics, CategoriesSplitIntoTheBestAndTheWorst) {
  struct Case {
    const char* name;
    std::vector<HistoryAnswer> answers;
    std::vector<std::string> best, worst;
  };
  // A category's answers are pooled over its levels: Historia has 1 right of 2, so it ranks
  // between Sport at 100% and Film at 0%. The best list takes the odd one out and each list stops
  // at five, so with twelve categories f and g are in neither. The worst list runs from the bottom
  // of the ranking upwards, hence l before k.
  const Case cases[] = {
      {"none", {}, {}, {}},
      {"one category is only among the best", {Answer("Sport", 1, 0)}, {"Sport"}, {}},
      {"three: two best, one worst",
       {Answer("Sport", 1, 1), Answer("Film", 1, 0), Answer("Historia", 1, 1), Answer("Historia", 2, 0)},
       {"Sport", "Historia"},
       {"Film"}},
      {"an equal share: more answers first, then by name",
       {Answer("B", 1, 1), Answer("A", 1, 1), Answer("C", 1, 1), Answer("C", 2, 1)},
       {"C", "A"},
       {"B"}},
      {"twelve: five each way",
       {Answer("a", 1, 1), Answer("b", 1, 1), Answer("c", 1, 1), Answer("d", 1, 1), Answer("e", 1, 1),
        Answer("f", 1, 1), Answer("g", 1, 0), Answer("h", 1, 0), Answer("i", 1, 0), Answer("j", 1, 0),
        Answer("k", 1, 0), Answer("l", 1, 0)},
       {"a", "b", "c", "d", "e"},
       {"l", "k", "j", "i", "h"}},
  };
  for (const Case& c : cases) {
    HistoryTable::Rows rows;
    rows.answers = c.answers;
    const Statistics s = Statistics::Of(rows, kToday);
    EXPECT_EQ(Names(s.bestCategories), c.best) << c.name;
    EXPECT_EQ(Names(s.worstCategories), c.worst) << c.name;
  }
}

TEST(Statistics, TheChartHoldsTheLastFourteenDaysBestScores) {
  HistoryTable::Rows rows;
  rows.games = {Game("2026-12-16", 1, 999),  // fifteen days ago: off the chart
                Game("2026-12-17", 0, 100), Game("2026-12-17", 1, 700), Game("2026-12-30", 0, -50)};
  const Statistics s = Statistics::Of(rows, kToday);
  // Oldest day first, with today included: index 0 is 17 December and index 13 is 30 December.
  EXPECT_EQ(s.lastDays.front().day, kToday - 13);
  EXPECT_EQ(s.lastDays.back().day, kToday);
  // The higher of that day's two scores, 100 and 700.
  EXPECT_EQ(s.lastDays[0].best, 700);
  // A day without games stays in the chart with an empty score, so the index still gives the date.
  EXPECT_EQ(s.lastDays[1].best, std::nullopt);
  EXPECT_EQ(s.lastDays[13].best, -50);
}

TEST(Statistics, LocalDayFollowsTheZone) {
  const char* saved = std::getenv("TZ");
  // Copied before the loop, because setenv may invalidate the pointer that getenv returned.
  const std::string before = saved ? saved : "";
  struct Case {
    const char* zone;
    std::int64_t time;
    const char* day;
  };
  // 23:30 UTC on 31 December 2026 is already the new year in Warsaw.
  const Case cases[] = {{"UTC", 1798759800, "2026-12-31"}, {"Europe/Warsaw", 1798759800, "2027-01-01"}};
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    // Makes the C library take up the changed TZ before the next conversion to local time.
    tzset();
    EXPECT_EQ(LocalDay(c.time), c.day) << c.zone;
  }
  // A TZ that was not set is removed again, since an empty value is not the same as none. The
  // checks above don't stop the test on failure, so the zone is restored for later tests either
  // way.
  if (saved) setenv("TZ", before.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  // A day the month doesn't have is refused, not carried over into March.
  EXPECT_EQ(DayNumber("2026-02-30"), std::nullopt);
  EXPECT_EQ(DayNumber("-"), std::nullopt);
  // Days are counted from 1 January 1970 as 0.
  EXPECT_EQ(DayNumber("1970-01-02"), 1);
}

}  // namespace
