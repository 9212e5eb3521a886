/*
 * Puts one snapshot of the statistics on the screen: OnCreate opens the database, works out
 * today's day number and hands the computed figures to Show, which fills the texts and leaves the
 * category lists and the chart to two helpers. Show uses the wired pointers without a null check,
 * so Wire has to run first. OnFrame recalculates nothing.
 */
#include "Scripts/Stats/StatsManager.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "Database/DataFiles.h"
#include "Scripts/BackKey.h"
#include "engine/App.h"

namespace {

constexpr float kBarBase = -420;      // layout units: the bottom of every bar
constexpr float kBarTallest = 150;    // the height of the day with the best score
constexpr float kBarEmpty = 4;        // a day without a game, or with no points above zero

std::string PercentText(const Statistics::Share& share) {
  const std::optional<int> percent = share.Percent();
  return percent ? std::to_string(*percent) + "%" : "–";
}

// Day 0 is 1970-01-01 and gives 1; day 31 is 1 February and gives 1 again.
int DayOfMonth(int dayNumber) {
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(dayNumber))};
  return static_cast<int>(static_cast<unsigned>(date.day()));
}

}  // namespace

StatsManager::StatsManager() : dbManager(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase()) {}

void StatsManager::Wire(engine::Wiring& w) {
  w.Field("textPlayed", textPlayed);
  w.Field("textWon", textWon);
  w.Field("textLost", textLost);
  w.Field("textBest", textBest);
  w.Field("textStreak", textStreak);
  w.Field("textLongestStreak", textLongestStreak);
  w.Field("textLevel", textLevel);
  w.Field("bestCategories", bestCategories);
  w.Field("worstCategories", worstCategories);
  w.Field("chartBar", chartBar);
  w.Field("chartDay", chartDay);
  w.Field("chartTop", chartTop);
  w.Field("textEmpty", textEmpty);
}

void StatsManager::OnCreate() {
  dbManager.Init();
  const std::optional<int> today = DayNumber(LocalDay(GetApp().WallClock()));
  Show(Statistics::Of(HistoryTable::All(dbManager), today.value_or(0)));
}

void StatsManager::OnFrame() {
  if (AndroidBackKeyDown(GetApp())) GetApp().OpenSceneInBackground("menu");
}

void StatsManager::Show(const Statistics& s) {
  textPlayed->SetText(std::to_string(s.played));
  textWon->SetText(std::to_string(s.won));
  textLost->SetText(std::to_string(s.lost));
  textBest->SetText(s.bestScore ? std::to_string(*s.bestScore) : "–");
  textStreak->SetText(std::to_string(s.currentStreak));
  textLongestStreak->SetText(std::to_string(s.longestStreak));
  for (std::size_t level = 0; level < textLevel.size(); ++level) textLevel[level]->SetText(PercentText(s.byLevel[level]));
  ShowCategories(s.bestCategories, bestCategories);
  ShowCategories(s.worstCategories, worstCategories);
  ShowChart(s);
  textEmpty->SetActive(s.played == 0);
}

// Rows past the end of a short list are hidden, and entries beyond the fifth are left out.
void StatsManager::ShowCategories(const std::vector<Statistics::CategoryShare>& shares,
                                  std::array<engine::Text*, 5>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool shown = i < shares.size();
    rows[i]->SetActive(shown);
    if (shown) rows[i]->SetText(PercentText(shares[i].share) + "  " + shares[i].category);
  }
}

void StatsManager::ShowChart(const Statistics& s) {
  // Starting at 0 keeps negative scores from setting the scale; while it stays 0 the caption is
  // empty and the division below is skipped.
  int top = 0;
  for (const Statistics::DayScore& day : s.lastDays) top = std::max(top, day.best.value_or(0));
  chartTop->SetText(top > 0 ? "najlepszy dzień: " + std::to_string(top) : "");
  for (int i = 0; i < Statistics::chartDays; ++i) {
    const std::optional<int> best = s.lastDays[i].best;
    // With top 120, a best of 40 gives 150 * 40 / 120 = 50; a best of 1 against 1000 gives 0.15,
    // raised to 4.
    const float height = top > 0 && best && *best > 0 ? std::max(kBarEmpty, kBarTallest * *best / top) : kBarEmpty;
    chartBar[i]->SetSize({chartBar[i]->Size().x, height});
    // Y is the bar's centre: height 50 puts it at -395, which keeps the bottom at -420.
    chartBar[i]->SetY(kBarBase + height / 2);
    // Tells apart bars of minimum height: a played day with no points is solid, a day without a
    // game faint.
    chartBar[i]->SetAlpha(best ? 1.0f : 0.35f);
    chartDay[i]->SetText(std::to_string(DayOfMonth(s.lastDays[i].day)));
  }
}

void ButtonStatsBack::Back() { GetApp().OpenSceneInBackground("menu"); }
