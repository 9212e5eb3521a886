/*
 * Reads and writes one column of the settings row that the table may lack. Stored and Set check
 * for the column first; Read does not, so it needs an earlier Ensure.
 */
#include "Database/SettingsEffects.h"

#include "Database/Model/Settings.h"

namespace SettingsEffects {
namespace {

struct ColumnCount {
  int Count = 0;
  static void Columns(platform::ColumnMap<ColumnCount>& m) { m.Add("Count", &ColumnCount::Count); }
};

bool HasColumn(platform::Database& db) {
  const auto rows = db.Query<ColumnCount>(
      "SELECT count(*) AS Count FROM pragma_table_info('Settings') WHERE name = 'IsEffects'");
  return !rows.empty() && rows.front().Count == 1;
}

}  // namespace

bool Ensure(platform::Database& db) {
  // The default fills the existing row with 1, the same answer Stored gives without the column.
  return HasColumn(db) || db.Execute("ALTER TABLE Settings ADD COLUMN IsEffects INTEGER NOT NULL DEFAULT 1");
}

// Only looks, so an old copy gains no column from being read.
int Stored(platform::Database& db) { return HasColumn(db) ? Read(db) : 1; }

int Read(platform::Database& db) {
  return db.QueryFirst<Settings>("SELECT IsEffects FROM Settings WHERE Id = 1;").IsEffects;
}

bool Set(platform::Database& db, int isEffects) {
  return Ensure(db) && db.Execute("UPDATE Settings SET IsEffects = ? WHERE Id = 1;", {isEffects});
}

}  // namespace SettingsEffects
