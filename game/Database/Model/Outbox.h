#pragma once
// A won game's submission waiting for the score service's answer: the saveScore form exactly
// as it was built at the win, signature included, as a JSON list of [name, value] pairs in
// order. Ids grow with every row, so the oldest goes first.
#include <string>

#include "platform/Database.h"

struct Outbox {
  int Id = 0;
  std::string Form;

  static void Columns(platform::ColumnMap<Outbox>& m) {
    m.Add("Id", &Outbox::Id);
    m.Add("Form", &Outbox::Form);
  }
};
