#pragma once
// Where the database lives: the file shipped with the app (made by the build from the question
// bank) and the player's working copy in the data folder.
#include <filesystem>

namespace DataFiles {

// The data folder: --data, else $XDG_DATA_HOME/teleturniej, else ~/.local/share/teleturniej.
void SetDataFolder(std::filesystem::path folder);
const std::filesystem::path& DataFolder();

std::filesystem::path ShippedDatabase();
std::filesystem::path WorkingDatabase();

}  // namespace DataFiles
