#pragma once
// One of the nine cells of the current stage's board.
#include "platform/Database.h"
#include "platform/Json.h"

struct Game {
  int Id = 0;
  int Level = 0;
  int Category = 0;
  int IdQuestion = 0;
  int IsDone = 0;
  int IsBonus = 0;

  static void Columns(platform::ColumnMap<Game>& m) {
    m.Add("Id", &Game::Id);
    m.Add("Level", &Game::Level);
    m.Add("Category", &Game::Category);
    m.Add("IdQuestion", &Game::IdQuestion);
    m.Add("IsDone", &Game::IsDone);
    m.Add("IsBonus", &Game::IsBonus);
  }
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Game, Id, Level, Category, IdQuestion, IsDone, IsBonus)
