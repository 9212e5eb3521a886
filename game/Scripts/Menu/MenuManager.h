#pragma once
// The main menu's controller, one per menu screen, reached through Instance(): the menu music,
// the day mark (the running total restarts on each new calendar day), the top-three podium fed
// by the score service, the running total counted up on screen, the consent form and the Back
// key.
#include <array>

#include "engine/Behaviour.h"
#include "engine/Element.h"
#include "engine/Task.h"

class MenuManager : public engine::Behaviour {
 public:
  static MenuManager* Instance() { return _instance.Get(); }

  void Wire(engine::Wiring& wiring) override;
  void DescribeFields(engine::Fields& fields) override;
  void OnCreate() override;
  void OnFrame() override;

  // Counts tempScore up to score in 60 frames.
  void AnimateScore();
  // The top-three sequence anew (for a control of the layout).
  void ShowTopScores();
  // The top-three sequence: asks the service for the three best and fills the podium.
  engine::Task GetTopScores();
  // Today's running total of the settings row, counted up from 0 on screen.
  void ShowTodayScore();

  engine::Group* panelSettings = nullptr;
  engine::Group* canvasTopScores = nullptr;
  std::array<engine::Group*, 3> canvasPlayer{};
  engine::Toggle* toggleSound = nullptr;
  float score = 0;
  float tempScore = 0;
  float step = 0;
  bool animate = false;
  std::array<engine::Image*, 3> playerAvatar{};
  std::array<engine::Image*, 3> playerLight{};
  std::array<engine::Image*, 3> trophy{};
  std::array<engine::Text*, 3> playerScore{};
  std::array<engine::Text*, 3> playerName{};
  // Where the count-up is shown.
  engine::Text* textTodayScore = nullptr;

 private:
  void CheckDay();
  void ShowCountedScore();

  static engine::WeakRef<MenuManager> _instance;
};
