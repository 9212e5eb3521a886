#pragma once
// A source of final-round questions: one block per question.
#include <vector>

#include "Diagnostic.h"
#include "Records.h"
#include "SourceFile.h"

namespace bank {

inline constexpr std::size_t maxFinalCategory = 20;
inline constexpr std::size_t maxFinalQuestion = 140;
inline constexpr std::size_t maxFinalAnswer = 40;
inline constexpr std::size_t maxTile = 14;

// The questions that keep every rule; every fault is reported.
std::vector<FinalQuestion> ParseFinalFile(const SourceFile& file, Diagnostics& diagnostics);

}  // namespace bank
