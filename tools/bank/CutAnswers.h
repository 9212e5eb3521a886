#pragma once
// Finals whose answer stands out cut: the right answer is spelled only by cutting one of its
// words into pieces, and fewer than two decoy words of the dealt tiles are cut the same way, so
// that joining the few pieces that plainly continue a word solves the final. A few are tolerated;
// past a share of the finals the build fails.
#include <cstddef>
#include <vector>

#include "Diagnostic.h"
#include "Records.h"

namespace bank {

// At most this many finals in a hundred may have their answer stand out cut.
inline constexpr std::size_t maxCutAlonePercent = 2;

// A final whose answer is cut inside a word needs at least this many decoy words cut like it.
inline constexpr std::size_t minCutDecoyWords = 2;

// The player tells a piece that continues a word by its letter case: a piece of the answer that
// continues a word (lower case, mostly) stands out when no piece that starts one of its words has
// that case. A decoy word cut the same way is a dealt tile the answer does not use followed, in
// the file's order, by one or more such tiles of that case: its pieces are written one after
// another ("Endea,vour"). True when the answer stands out cut.
bool IsCutAlone(const FinalQuestion& question);

// The finals whose answer stands out cut, in bank order, each as "file:line: message".
Diagnostics CutAloneFinals(const Bank& bank);

// Reports every such final when there are more than the share allows.
void CheckCutAnswers(const Bank& bank, Diagnostics& diagnostics);

}  // namespace bank
