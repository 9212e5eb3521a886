#pragma once
// A board category's source: its name and optional look-alike group, then one block per level 1, 2, 3.
#include <optional>

#include "Diagnostic.h"
#include "Records.h"
#include "SourceFile.h"

namespace bank {

inline constexpr std::size_t maxCategoryName = 16;
inline constexpr std::size_t maxBoardQuestion = 150;
inline constexpr std::size_t maxBoardHelp = 110;
inline constexpr std::size_t maxBoardAnswer = 32;
inline constexpr std::size_t maxGroupName = 40;

// The category, or nothing when the file breaks a rule (every fault is reported).
std::optional<Category> ParseCategoryFile(const SourceFile& file, Diagnostics& diagnostics);

}  // namespace bank
