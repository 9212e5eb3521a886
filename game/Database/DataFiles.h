#pragma once
// Where the game's files live: its assets and the files the build makes (the shipped database
// made from the question bank, the music), installed under a prefix beside the executable or
// found in the source and build trees; and the player's working copy of the database in the
// data folder.
#include <filesystem>
#include <optional>

namespace DataFiles {

// The data folder: --data, else $XDG_DATA_HOME/teleturniej, else ~/.local/share/teleturniej.
void SetDataFolder(std::filesystem::path folder);
const std::filesystem::path& DataFolder();

// The installed game's files for an executable at PREFIX/bin: PREFIX/share/teleturniej, when it
// holds the assets; none for a program run from the build tree.
std::optional<std::filesystem::path> InstalledFolder(const std::filesystem::path& executable);

// The assets (scenes, pictures, fonts map) and the generated files (database, music) of this
// program: installed ones beside it, else the source and build trees it was built from.
const std::filesystem::path& AssetsFolder();
const std::filesystem::path& GeneratedFolder();

std::filesystem::path ShippedDatabase();
std::filesystem::path WorkingDatabase();

}  // namespace DataFiles
