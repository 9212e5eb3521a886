#include "Database/DataFiles.h"

#include <cstdlib>

namespace DataFiles {
namespace {

std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "teleturniej";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "teleturniej";
  return std::filesystem::current_path() / "teleturniej-data";
}

std::filesystem::path& Folder() {
  static std::filesystem::path folder = DefaultDataFolder();
  return folder;
}

}  // namespace

void SetDataFolder(std::filesystem::path folder) { Folder() = std::move(folder); }
const std::filesystem::path& DataFolder() { return Folder(); }

std::filesystem::path ShippedDatabase() { return std::filesystem::path(TELETURNIEJ_GENERATED_DIR) / "teleturniej.db"; }
std::filesystem::path WorkingDatabase() { return DataFolder() / "teleturniej.db"; }

}  // namespace DataFiles
