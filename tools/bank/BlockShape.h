#pragma once
// Checks shared by both kinds of source: a block's keys in their fixed order, and a value's
// length and presence.
#include <initializer_list>
#include <string_view>

#include "Diagnostic.h"
#include "SourceFile.h"

namespace bank {

// True when the block holds exactly these keys in this order; otherwise reports the first misfit.
bool HasKeys(const SourceFile& file, const Block& block, std::initializer_list<std::string_view> keys,
             Diagnostics& diagnostics);

// Reports an empty value, or one longer than maxCharacters.
void CheckText(const SourceFile& file, const Entry& entry, std::size_t maxCharacters, Diagnostics& diagnostics);

}  // namespace bank
