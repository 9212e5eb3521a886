#include "server/OpenStore.h"

#include <filesystem>

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace server {

std::unique_ptr<Store> OpenStore(const std::string& url) {
  if (url.starts_with("sqlite:")) {
    const std::filesystem::path file = url.substr(7);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    return std::make_unique<SqliteStore>(file);
  }
  // Both schemes libpq takes; the URL goes to it whole (host, port, options, the password).
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return std::make_unique<PostgresStore>(url);
  throw StoreError("this build has no store for " + url.substr(0, url.find(':')));
}

}  // namespace server
