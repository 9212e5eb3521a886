#pragma once
// Writes the shipped database from a checked bank, and checks a written file against what the
// game relies on.
#include <filesystem>

#include "Database/ShippedVersion.h"
#include "Diagnostic.h"
#include "Records.h"

namespace bank {

// The settings row of a fresh install. Its Version is the game's ShippedVersion: a working copy
// of a lower Version is carried into the shipped file at start, and the shipped file must not ask
// for that again.
struct ShippedSettings {
  static constexpr int version = ShippedVersion::current;
  static constexpr int questionsVersion = 1;
  static constexpr const char* language = "pl";
  static constexpr int sound = 1;
  static constexpr const char* unset = "-";  // profile columns and Day before first use
};

// Schema, rows in bank order, then a check of the result; the file appears at `out` only when
// all of it succeeded (it is built beside it and renamed into place). False with a fault
// reported otherwise.
bool WriteDatabase(const Bank& bank, const std::filesystem::path& schema, const std::filesystem::path& out,
                   Diagnostics& diagnostics);

// Reports every way in which the file differs from the database of this bank: ids 1, 2, 3, ...
// in stored order, category numbers and levels, the settings row, the nine board cells, tile
// counts.
void VerifyDatabase(const Bank& bank, const std::filesystem::path& file, Diagnostics& diagnostics);

}  // namespace bank
