#pragma once
// The player's finished games, kept for the statistics screen: one History row per game that
// reached its result (won or lost), and one HistoryAnswer row per question the user answered in
// it. A game left before its result leaves no row.
#include <string>

#include "platform/Database.h"

struct History {
  int Id = 0;
  int Time = 0;     // Unix seconds of the result, on the app's wall clock
  std::string Day;  // the local calendar day of the result, "yyyy-MM-dd"
  int Won = 0;      // 1 won, 0 lost
  int Score = 0;    // the user's score at the result

  static void Columns(platform::ColumnMap<History>& m) {
    m.Add("Id", &History::Id);
    m.Add("Time", &History::Time);
    m.Add("Day", &History::Day);
    m.Add("Won", &History::Won);
    m.Add("Score", &History::Score);
  }
};

// Level 1 to 3 for a board question (QuestionId a Questions.Id), 0 for the final (a Final.Id).
// A question the user buzzed for and let time run out on counts as a wrong answer.
struct HistoryAnswer {
  static constexpr int finalLevel = 0;

  int Id = 0;
  int GameId = 0;
  int QuestionId = 0;
  std::string Category;
  int Level = 0;
  int Correct = 0;  // 1 right, 0 wrong

  static void Columns(platform::ColumnMap<HistoryAnswer>& m) {
    m.Add("Id", &HistoryAnswer::Id);
    m.Add("GameId", &HistoryAnswer::GameId);
    m.Add("QuestionId", &HistoryAnswer::QuestionId);
    m.Add("Category", &HistoryAnswer::Category);
    m.Add("Level", &HistoryAnswer::Level);
    m.Add("Correct", &HistoryAnswer::Correct);
  }
};
