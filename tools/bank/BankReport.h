#pragma once
// A summary of a sound bank for its writers and reviewers: board questions per level, final
// questions per topic and per file, and right answers that several questions share (a hint of a
// fact asked twice, for a human to judge).
#include <ostream>

#include "Records.h"

namespace bank {

void WriteReport(const Bank& bank, std::ostream& out);

}  // namespace bank
