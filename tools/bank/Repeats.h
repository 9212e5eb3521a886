#pragma once
// Facts asked twice across the whole bank, board and final questions together: the same question
// text, or the same set of answers, in two places. Texts are compared in their comparable form
// (case folded, blanks and punctuation left out); the later place is reported.
#include "Diagnostic.h"
#include "Records.h"

namespace bank {

void CheckRepeats(const Bank& bank, Diagnostics& diagnostics);

}  // namespace bank
