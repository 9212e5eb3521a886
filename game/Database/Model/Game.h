#pragma once
// One of the nine cells of the current stage's board.
#include "platform/Database.h"
#include "platform/JsonFwd.h"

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
// The record as the console shows and sets it, a key per column (RecordJson.cpp).
void to_json(platform::Json& json, const Game& record);
void from_json(const platform::Json& json, Game& record);
