// The store cases on the PostgreSQL store: one throwaway cluster for the test program, and a
// database of its own for each test's folder (its URL kept in the folder, so that opening the
// folder again reaches the same database).
#include <fstream>
#include <mutex>
#include <sstream>

#include "PostgresCluster.h"
#include "StoreCases.h"
#include "server/PostgresStore.h"

namespace {

std::unique_ptr<server::Store> OpenPostgres(const std::filesystem::path& folder) {
  static PostgresCluster cluster;
  static std::mutex mutex;
  const std::filesystem::path urlFile = folder / "postgresql-url";
  std::string url;
  {
    std::lock_guard lock(mutex);
    if (!std::filesystem::exists(urlFile)) std::ofstream(urlFile) << cluster.CreateDatabase();
    std::ifstream(urlFile) >> url;
  }
  return std::make_unique<server::PostgresStore>(url);
}

INSTANTIATE_TEST_SUITE_P(Postgres, StoreCases, testing::Values(StoreKind{"Postgres", OpenPostgres}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
