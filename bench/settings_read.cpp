// The settings read that screens make over and over, through the SQL access layer and written
// directly against SQLite with one prepared statement, side by side on a real file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Database/Model/Settings.h"
#include "TempFolder.h"
#include "platform/Database.h"

namespace {

constexpr const char* kSql = "SELECT IsSound FROM Settings WHERE Id = 1;";

// A shipped file with the game's tables and its settings row, and the working copy's path.
struct Files {
  Files() {
    std::ifstream in(std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets/questions/schema.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    sqlite3* db = nullptr;
    sqlite3_open(shipped.c_str(), &db);
    const std::string sql = schema.str() + "INSERT INTO Settings (Id, Version, IsSound) VALUES (1, 1, 1);";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("the benchmark database cannot be made");
  }

  TempFolder temp;
  std::filesystem::path shipped = temp.Path() / "shipped.db";
  std::filesystem::path working = temp.Path() / "data" / "working.db";
};

void ThroughDatabase(benchmark::State& state) {
  Files files;
  platform::Database db(files.shipped, files.working);
  if (!db.Init()) return state.SkipWithError("the database did not open");
  for (auto _ : state) {
    auto rows = db.Query<Settings>(kSql);
    benchmark::DoNotOptimize(rows.front().IsSound);
  }
}
BENCHMARK(ThroughDatabase);

void DirectSqlite(benchmark::State& state) {
  Files files;
  platform::Database copy(files.shipped, files.working);  // the same working copy, made the same way
  if (!copy.Init()) return state.SkipWithError("the database did not open");
  copy.Close();
  sqlite3* db = nullptr;
  sqlite3_open_v2(files.working.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kSql, -1, &stmt, nullptr);
  for (auto _ : state) {
    int isSound = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) isSound = sqlite3_column_int(stmt, 0);
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(isSound);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}
BENCHMARK(DirectSqlite);

}  // namespace

BENCHMARK_MAIN();
