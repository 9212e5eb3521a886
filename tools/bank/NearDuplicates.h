#pragma once
// Facts asked twice in other words: two questions of different files that share rare words
// (words of five letters and more found in at most three questions of the bank), at least one
// of them found in these two alone. A reading aid for `--report`, not a rule: shared rare words
// also join unrelated questions.
#include <string>
#include <vector>

#include "Records.h"

namespace bank {

struct NearDuplicate {
  std::string first;   // "file:line" of the earlier question
  std::string second;  // of the later one
  std::vector<std::string> words;  // the rare words they share, case-folded, in order
};

// In bank order of the earlier question, then of the later.
std::vector<NearDuplicate> FindNearDuplicates(const Bank& bank);

}  // namespace bank
