/*
 * Keeps a queue of requests in one table: Add appends a form as JSON text, Oldest reads the row
 * with the lowest Id, and Remove deletes a row by its Id. Add, All and Restore call Ensure
 * themselves; Oldest, Count and Remove go straight to the table, so Ensure must have succeeded on
 * that database before them. FormText and FormOf convert between a form and its stored text and
 * touch no database.
 */
#include "Database/OutboxTable.h"

#include "platform/Json.h"
#include "protocol/Endpoints.h"

namespace OutboxTable {
namespace {

// A count read through the record rule: the alias names the field it fills.
struct RowCount {
  int Count = 0;
  static void Columns(platform::ColumnMap<RowCount>& m) { m.Add("Count", &RowCount::Count); }
};

bool HasPath(platform::Database& db) {
  const std::vector<RowCount> rows =
      db.Query<RowCount>("SELECT count(*) AS Count FROM pragma_table_info('Outbox') WHERE name = 'Path'");
  return !rows.empty() && rows.front().Count == 1;
}

}  // namespace

// The default names the path of the rows that an older app kept: they were all won games.
bool Ensure(platform::Database& db) {
  // Spliced in as a quoted literal because a DEFAULT clause takes no bound parameter.
  static const std::string wonGames = "'" + std::string(protocol::saveScorePath) + "'";
  // A table made here already has Path, so only an older one reaches the ALTER. SQLite adds a NOT
  // NULL column only with a non-null default, which the existing rows then show.
  return db.Execute("CREATE TABLE IF NOT EXISTS Outbox (Id INTEGER PRIMARY KEY AUTOINCREMENT, Form TEXT NOT NULL, "
                    "Path TEXT NOT NULL DEFAULT " + wonGames + ")") &&
         (HasPath(db) || db.Execute("ALTER TABLE Outbox ADD COLUMN Path TEXT NOT NULL DEFAULT " + wonGames));
}

bool Add(platform::Database& db, std::string_view path, const platform::FormFields& form) {
  if (!Ensure(db)) return false;
  platform::Transaction transaction(db);
  if (!transaction.Began() ||
      !db.Execute("INSERT INTO Outbox (Form, Path) VALUES (?, ?)", {FormText(form), std::string(path)}))
    return false;
  return transaction.Commit();
}

// The row stays in the table and comes back at the next call until Remove is given its Id.
std::optional<Outbox> Oldest(platform::Database& db) {
  std::vector<Outbox> rows = db.Query<Outbox>("SELECT Id, Form, Path FROM Outbox ORDER BY Id LIMIT 1");
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

int Count(platform::Database& db) {
  const std::vector<RowCount> rows = db.Query<RowCount>("SELECT count(*) AS Count FROM Outbox");
  return rows.empty() ? 0 : rows.front().Count;
}

bool Remove(platform::Database& db, int id) { return db.Execute("DELETE FROM Outbox WHERE Id = ?", {id}); }

std::vector<Outbox> All(platform::Database& db) {
  if (!Ensure(db)) return {};
  return db.Query<Outbox>("SELECT Id, Form, Path FROM Outbox ORDER BY Id");
}

bool Restore(platform::Database& db, const std::vector<Outbox>& rows) {
  if (!Ensure(db)) return false;
  platform::Transaction transaction(db);
  if (!transaction.Began()) return false;
  // Writing the ids also moves AUTOINCREMENT on: after rows 4 and 9 in a new table, the next Add
  // gets 10 and waits behind them.
  for (const Outbox& row : rows)
    if (!db.Execute("INSERT INTO Outbox (Id, Form, Path) VALUES (?, ?, ?)", {row.Id, row.Form, row.Path})) return false;
  return transaction.Commit();
}

std::string FormText(const platform::FormFields& form) {
  // Starts as an array so that an empty form becomes [], which FormOf reads back as an empty form;
  // a null value would be rejected there. Pairs keep the order and repeated names, which an object
  // would lose.
  platform::Json pairs = platform::Json::array();
  for (const auto& [name, value] : form) pairs.push_back({name, value});
  // Invalid UTF-8 cannot come from the profile (the service registered it); it must not throw.
  return pairs.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

std::optional<platform::FormFields> FormOf(const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which is no array and so ends as
  // nullopt.
  const platform::Json pairs = platform::Json::parse(text, nullptr, false);
  if (!pairs.is_array()) return std::nullopt;
  platform::FormFields form;
  for (const platform::Json& pair : pairs) {
    // One bad pair rejects the whole form. The size is checked before the indexing, and the types
    // before get, which throws on anything but a string.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) return std::nullopt;
    form.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return form;
}

}  // namespace OutboxTable
