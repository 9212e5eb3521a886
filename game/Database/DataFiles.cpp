/*
 * Works out paths and creates nothing on disk. The data folder is a replaceable value, whereas the
 * assets and generated folders are chosen once, on first use, by checking whether the running
 * executable sits in an installed tree. The two database paths are built from these folders at
 * each call.
 */
#include "Database/DataFiles.h"

#include <cstdlib>
#include <system_error>

namespace DataFiles {
namespace {

std::filesystem::path DefaultDataFolder() {
  // A variable that is set but empty counts as unset, so the path never starts from an empty base.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "teleturniej";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "teleturniej";
  return std::filesystem::current_path() / "teleturniej-data";
}

std::filesystem::path& Folder() {
  static std::filesystem::path folder = DefaultDataFolder();
  return folder;
}

// The installed files beside this very program (Linux names it in /proc/self/exe).
std::optional<std::filesystem::path> InstalledHere() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without a readable link the program counts as not installed, and the build's compiled-in
  // folders are used.
  if (error) return std::nullopt;
  return InstalledFolder(self);
}

}  // namespace

void SetDataFolder(std::filesystem::path folder) { Folder() = std::move(folder); }
const std::filesystem::path& DataFolder() { return Folder(); }

std::optional<std::filesystem::path> InstalledFolder(const std::filesystem::path& executable) {
  // Dropping the file name and then its folder gives the prefix: /usr/bin/teleturniej leads to
  // /usr/share/teleturniej.
  const std::filesystem::path folder = executable.parent_path().parent_path() / "share" / "teleturniej";
  std::error_code error;
  // The overload with an error code returns false for a missing or unreadable path instead of
  // throwing.
  if (!std::filesystem::is_regular_file(folder / "assets" / "scenes" / "build.json", error)) return std::nullopt;
  return folder;
}

const std::filesystem::path& AssetsFolder() {
  static const std::filesystem::path folder = [] {
    if (auto installed = InstalledHere()) return *installed / "assets";
    return std::filesystem::path(TELETURNIEJ_ASSETS_DIR);
  }();
  return folder;
}

const std::filesystem::path& GeneratedFolder() {
  static const std::filesystem::path folder = [] {
    if (auto installed = InstalledHere()) return *installed / "generated";
    return std::filesystem::path(TELETURNIEJ_GENERATED_DIR);
  }();
  return folder;
}

std::filesystem::path ShippedDatabase() { return GeneratedFolder() / "teleturniej.db"; }
// Follows the current data folder, so a path taken before SetDataFolder still names the old one.
std::filesystem::path WorkingDatabase() { return DataFolder() / "teleturniej.db"; }

}  // namespace DataFiles
