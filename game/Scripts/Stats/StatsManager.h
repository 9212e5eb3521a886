#pragma once
// The statistics screen: the figures of the player's finished games (Statistics), read from the
// history when the screen is made, and a bar chart of the last 14 days' best scores drawn with
// plain rectangles. The back button and the Back key lead to the menu.
#include <array>

#include "Scripts/PressButton.h"
#include "Scripts/Stats/Statistics.h"
#include "engine/Behaviour.h"
#include "engine/Element.h"
#include "platform/Database.h"

class StatsManager : public engine::Behaviour {
 public:
  StatsManager();

  void Wire(engine::Wiring& wiring) override;
  void OnCreate() override;
  void OnFrame() override;

  // Fills the screen with the figures.
  void Show(const Statistics& s);

  platform::Database dbManager;

 private:
  void ShowCategories(const std::vector<Statistics::CategoryShare>& shares, std::array<engine::Text*, 5>& rows);
  void ShowChart(const Statistics& s);

  engine::Text* textPlayed = nullptr;
  engine::Text* textWon = nullptr;
  engine::Text* textLost = nullptr;
  engine::Text* textBest = nullptr;
  engine::Text* textStreak = nullptr;
  engine::Text* textLongestStreak = nullptr;
  std::array<engine::Text*, 4> textLevel{};  // [0] the final, [1] to [3] the board's levels
  std::array<engine::Text*, 5> bestCategories{};
  std::array<engine::Text*, 5> worstCategories{};
  std::array<engine::Image*, Statistics::chartDays> chartBar{};
  std::array<engine::Text*, Statistics::chartDays> chartDay{};
  engine::Text* chartTop = nullptr;  // the score the tallest bar stands for
  engine::Text* textEmpty = nullptr;  // shown until the first finished game
};

class ButtonStatsBack : public PressButton {
 public:
  void Back();

 protected:
  void OnPress() override { Back(); }
};
