// The store cases on the SQLite store: a file in the test's folder.
#include "StoreCases.h"
#include "server/SqliteStore.h"

namespace {

std::unique_ptr<server::Store> OpenSqlite(const std::filesystem::path& folder) {
  return std::make_unique<server::SqliteStore>(folder / "scores.sqlite3");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreCases, testing::Values(StoreKind{"Sqlite", OpenSqlite}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
