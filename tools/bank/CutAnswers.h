#pragma once
// Finals whose answer alone is cut inside a word: the right answer is spelled only by cutting one
// of its words into pieces, and no decoy tile is such a piece too, so the one tile that plainly
// continues a word gives the answer away. A few are tolerated; past a share of the finals the
// build fails.
#include <cstddef>
#include <vector>

#include "Diagnostic.h"
#include "Records.h"

namespace bank {

// At most this many finals in a hundred may have their answer alone cut inside a word.
inline constexpr std::size_t maxCutAlonePercent = 2;

// A tile "continues a word" when it starts inside a word of the answer; a decoy counts as such a
// fragment when its first letter has the letter case of a piece of the answer that continues a
// word (lower case, mostly), since that is what the player tells pieces by.
bool IsCutAlone(const FinalQuestion& question);

// The finals whose answer alone is cut, in bank order, each as "file:line: message".
Diagnostics CutAloneFinals(const Bank& bank);

// Reports every such final when there are more than the share allows.
void CheckCutAnswers(const Bank& bank, Diagnostics& diagnostics);

}  // namespace bank
