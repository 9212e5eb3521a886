/*
 * Stores finished games and their answers in two linked tables, through the caller's connection
 * and with no state of its own. Add, All and Restore call Ensure first, so the tables need not
 * exist beforehand. Add and Restore insert a game before the answers that point to it, and a
 * failed insert returns before Commit. Add lets SQLite number the rows, while Restore writes the
 * ids that All read, so that each GameId still finds its game.
 */
#include "Database/HistoryTable.h"

namespace HistoryTable {
namespace {

// The id SQLite gave the last row inserted on this connection, read through the record rule.
struct LastId {
  int Id = 0;
  static void Columns(platform::ColumnMap<LastId>& m) { m.Add("Id", &LastId::Id); }
};

// Without keepId the Id column is left out, so AUTOINCREMENT picks the number and game.Id is
// ignored.
bool InsertGame(platform::Database& db, const History& game, bool keepId) {
  if (keepId)
    return db.Execute("INSERT INTO History (Id, Time, Day, Won, Score) VALUES (?, ?, ?, ?, ?)",
                      {game.Id, game.Time, game.Day, game.Won, game.Score});
  return db.Execute("INSERT INTO History (Time, Day, Won, Score) VALUES (?, ?, ?, ?)",
                    {game.Time, game.Day, game.Won, game.Score});
}

bool InsertAnswer(platform::Database& db, const HistoryAnswer& answer, bool keepId) {
  if (keepId)
    return db.Execute(
        "INSERT INTO HistoryAnswer (Id, GameId, QuestionId, Category, Level, Correct) VALUES (?, ?, ?, ?, ?, ?)",
        {answer.Id, answer.GameId, answer.QuestionId, answer.Category, answer.Level, answer.Correct});
  return db.Execute("INSERT INTO HistoryAnswer (GameId, QuestionId, Category, Level, Correct) VALUES (?, ?, ?, ?, ?)",
                    {answer.GameId, answer.QuestionId, answer.Category, answer.Level, answer.Correct});
}

}  // namespace

bool Ensure(platform::Database& db) {
  // IF NOT EXISTS leaves a table that is already there as it is, so a column added here later
  // would not reach existing copies without an ALTER step like the one in OutboxTable::Ensure.
  return db.Execute(
             "CREATE TABLE IF NOT EXISTS History (Id INTEGER PRIMARY KEY AUTOINCREMENT, Time INTEGER NOT NULL, "
             "Day TEXT NOT NULL, Won INTEGER NOT NULL, Score INTEGER NOT NULL)") &&
         db.Execute(
             "CREATE TABLE IF NOT EXISTS HistoryAnswer (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
             "GameId INTEGER NOT NULL REFERENCES History(Id), QuestionId INTEGER NOT NULL, Category TEXT NOT NULL, "
             "Level INTEGER NOT NULL, Correct INTEGER NOT NULL)");
}

bool Add(platform::Database& db, const History& game, const std::vector<HistoryAnswer>& answers) {
  if (!Ensure(db)) return false;
  platform::Transaction transaction(db);
  if (!transaction.Began() || !InsertGame(db, game, false)) return false;
  // Must come before the first answer: each insert into HistoryAnswer moves last_insert_rowid on
  // to its own row.
  const std::vector<LastId> id = db.Query<LastId>("SELECT last_insert_rowid() AS Id");
  if (id.empty()) return false;
  // Copied by value, so the caller's answers keep their GameId; for a game stored as Id 12 every
  // row written here gets 12.
  for (HistoryAnswer answer : answers) {
    answer.GameId = id.front().Id;
    if (!InsertAnswer(db, answer, false)) return false;
  }
  return transaction.Commit();
}

Rows All(platform::Database& db) {
  if (!Ensure(db)) return {};
  return {db.Query<History>("SELECT * FROM History ORDER BY Id"),
          db.Query<HistoryAnswer>("SELECT * FROM HistoryAnswer ORDER BY Id")};
}

bool Restore(platform::Database& db, const Rows& rows) {
  if (!Ensure(db)) return false;
  platform::Transaction transaction(db);
  if (!transaction.Began()) return false;
  // Explicit ids also move AUTOINCREMENT on: after games 3 and 7 in an empty table, the next Add
  // gets 8. An id already present breaks the primary key and fails the restore.
  for (const History& game : rows.games)
    if (!InsertGame(db, game, true)) return false;
  for (const HistoryAnswer& answer : rows.answers)
    if (!InsertAnswer(db, answer, true)) return false;
  return transaction.Commit();
}

}  // namespace HistoryTable
