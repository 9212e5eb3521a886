#pragma once
// A request waiting for the score service's answer: the service's path it goes to (a won game's
// saveScore, a question's report) and its form exactly as it was built (a won game's with its
// signature), as a JSON list of [name, value] pairs in order. Ids grow with every row, so the
// oldest goes first, whatever its path.
#include <string>

#include "platform/Database.h"

struct Outbox {
  int Id = 0;
  std::string Form;
  std::string Path;

  static void Columns(platform::ColumnMap<Outbox>& m) {
    m.Add("Id", &Outbox::Id);
    m.Add("Form", &Outbox::Form);
    m.Add("Path", &Outbox::Path);
  }
};
