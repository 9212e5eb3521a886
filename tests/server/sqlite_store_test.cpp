// The store cases on the SQLite store: a file in the test's folder. It is stalled by another
// connection that holds the write lock, and changed through a connection of its own.
#include <sqlite3.h>

#include <stdexcept>

#include "StoreCases.h"
#include "server/SqliteStore.h"

namespace {

std::filesystem::path FileIn(const std::filesystem::path& folder) { return folder / "scores.sqlite3"; }

std::unique_ptr<server::Store> OpenSqlite(const std::filesystem::path& folder, std::chrono::milliseconds deadline) {
  return std::make_unique<server::SqliteStore>(FileIn(folder), deadline);
}

// A connection of its own on the store's file, closed with the pointer.
std::shared_ptr<sqlite3> Connect(const std::filesystem::path& folder) {
  sqlite3* db = nullptr;
  if (sqlite3_open(FileIn(folder).c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + FileIn(folder).string());
  }
  return std::shared_ptr<sqlite3>(db, sqlite3_close);
}

void ExecuteOn(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : "";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + why);
  }
}

// The write lock, held by another connection until the guard goes.
std::shared_ptr<void> StallSqlite(const std::filesystem::path& folder) {
  auto db = Connect(folder);
  ExecuteOn(db.get(), "BEGIN IMMEDIATE");
  return std::shared_ptr<void>(nullptr, [db](void*) { ExecuteOn(db.get(), "ROLLBACK"); });
}

void ExecuteSqlite(const std::filesystem::path& folder, const std::string& sql) { ExecuteOn(Connect(folder).get(), sql); }

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreCases, testing::Values(StoreKind{"Sqlite", OpenSqlite, StallSqlite, ExecuteSqlite}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
