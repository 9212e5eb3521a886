#pragma once
// Reads a whole question folder: categories/ and final/, each file in file-name order.
#include <filesystem>

#include "Diagnostic.h"
#include "Records.h"

namespace bank {

struct Minimums {
  int categories = 0;
  int finals = 0;
};

// What the shipped bank must hold at least: enough categories that boards rarely repeat, and
// one final question for every final round of a long run of play.
inline constexpr Minimums shippedMinimums{300, 300};

// The bank; its contents are meaningful only when no diagnostic was added.
Bank LoadBank(const std::filesystem::path& folder, Minimums minimums, Diagnostics& diagnostics);

}  // namespace bank
