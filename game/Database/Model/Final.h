#pragma once
// A question of the final round: accepted answers and tile texts, each comma-separated.
#include <string>

#include "platform/Database.h"
#include "platform/JsonFwd.h"

struct Final {
  int Id = 0;
  std::string Question;
  std::string Answer;
  std::string Tiles;
  int TilesCount = 0;
  std::string Category;
  int IsSeen = 0;

  static void Columns(platform::ColumnMap<Final>& m) {
    m.Add("Id", &Final::Id);
    m.Add("Question", &Final::Question);
    m.Add("Answer", &Final::Answer);
    m.Add("Tiles", &Final::Tiles);
    m.Add("TilesCount", &Final::TilesCount);
    m.Add("Category", &Final::Category);
    m.Add("IsSeen", &Final::IsSeen);
  }
};
// The record as the console shows and sets it, a key per column (RecordJson.cpp).
void to_json(platform::Json& json, const Final& record);
void from_json(const platform::Json& json, Final& record);
