#pragma once
// Within one category the cells are played in any order, so no question may give away another:
// a right answer, or its distinctive word (its last word of four letters or more that its own
// decoys and the category's name do not share, in any of its inflected forms), must not stand in
// another question's text, help or decoys, nor in its own help.
#include <string_view>

#include "Diagnostic.h"
#include "Records.h"

namespace bank {

// A word that names something: at least four letters or digits and not one of the bank's common
// words ("polski", "wielki", "roku", ...). Takes a case-folded word.
bool IsDistinctive(std::string_view foldedWord);

// Reports each place that gives an answer away, at the line of the giving text.
void CheckGiveaways(const Bank& bank, Diagnostics& diagnostics);

}  // namespace bank
