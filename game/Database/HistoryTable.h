#pragma once
// The History and HistoryAnswer tables of the working database: the player's finished games
// and their answers. The shipped database has neither; they are made on first use, and the
// database upgrade carries their rows into the new copy with their ids.
#include <vector>

#include "Database/Model/History.h"

namespace HistoryTable {

// Makes the tables when the database has none yet.
bool Ensure(platform::Database& db);

// Writes a finished game and its answers (their GameId is set here) in one transaction: either
// all of it is on disk when this returns true, or none of it.
bool Add(platform::Database& db, const History& game, const std::vector<HistoryAnswer>& answers);

// Every row, oldest first; and writing such rows back, ids kept, in one transaction (the upgrade).
struct Rows {
  std::vector<History> games;
  std::vector<HistoryAnswer> answers;
};
Rows All(platform::Database& db);
bool Restore(platform::Database& db, const Rows& rows);

}  // namespace HistoryTable
