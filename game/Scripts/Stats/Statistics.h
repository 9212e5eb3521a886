#pragma once
// The player's statistics, worked out from the history of finished games: counts, best score,
// streaks of local calendar days with a game, right answers by level and for the final, the
// categories answered best and worst, and the last 14 days' best scores.
//
//   days         LocalDay (the TZ zone's date of a Unix time), DayNumber
//   Statistics   the figures, and Of (history, today)
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Database/HistoryTable.h"

// The local calendar day of a Unix time in the TZ zone, "yyyy-MM-dd".
std::string LocalDay(std::int64_t unixSeconds);
// Days since 1970-01-01 of a "yyyy-MM-dd" day; none for any other text.
std::optional<int> DayNumber(const std::string& day);

struct Statistics {
  struct Share {
    int right = 0;
    int asked = 0;
    // Whole per cent, rounded; none before any answer.
    std::optional<int> Percent() const;
  };
  struct CategoryShare {
    std::string category;
    Share share;
  };
  struct DayScore {
    int day = 0;                  // day number
    std::optional<int> best;      // the day's best score; none when no game was played
  };
  static constexpr int chartDays = 14;
  static constexpr std::size_t rankedCategories = 5;

  int played = 0;
  int won = 0;
  int lost = 0;
  std::optional<int> bestScore;
  // Days in a row with a game, up to today; a day without a game yet today does not break it
  // while yesterday had one.
  int currentStreak = 0;
  int longestStreak = 0;
  std::array<Share, 4> byLevel{};  // [0] the final, [1] to [3] the board's levels
  // Best first, and worst first; the categories are split between them, so none is in both.
  std::vector<CategoryShare> bestCategories;
  std::vector<CategoryShare> worstCategories;
  std::array<DayScore, chartDays> lastDays{};  // oldest first, today last

  static Statistics Of(const HistoryTable::Rows& history, int today);
};
