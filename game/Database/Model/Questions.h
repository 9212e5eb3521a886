#pragma once
// A question of the board's bank; a category is the rows sharing one IdCategory.
#include <string>

#include "platform/Database.h"
#include "platform/JsonFwd.h"

struct Questions {
  int Id = 0;
  std::string Question;
  std::string QuestionHelp;
  std::string A;  // the right answer
  std::string B;
  std::string C;
  std::string D;
  std::string Category;
  int Level = 0;
  int IsSeen = 0;
  int IdCategory = 0;
  std::string CategoryGroup;  // categories sharing a non-empty group never meet on one board

  static void Columns(platform::ColumnMap<Questions>& m) {
    m.Add("Id", &Questions::Id);
    m.Add("Question", &Questions::Question);
    m.Add("QuestionHelp", &Questions::QuestionHelp);
    m.Add("A", &Questions::A);
    m.Add("B", &Questions::B);
    m.Add("C", &Questions::C);
    m.Add("D", &Questions::D);
    m.Add("Category", &Questions::Category);
    m.Add("Level", &Questions::Level);
    m.Add("IsSeen", &Questions::IsSeen);
    m.Add("IdCategory", &Questions::IdCategory);
    m.Add("CategoryGroup", &Questions::CategoryGroup);
  }
};
// The record as the console shows and sets it, a key per column (RecordJson.cpp).
void to_json(platform::Json& json, const Questions& record);
void from_json(const platform::Json& json, Questions& record);
