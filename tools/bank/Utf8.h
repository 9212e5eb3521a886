#pragma once
// UTF-8 checks for the sources: lengths are counted in characters, not bytes; texts are compared
// in folded forms, so that "Łódź" and "łódź" are one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The number of characters of valid UTF-8 text.
std::size_t CharacterCount(std::string_view text);

// Valid UTF-8 text with its letter case folded (Unicode full case folding).
std::string FoldCase(std::string_view text);

// The case-folded letters and digits of valid UTF-8 text, without blanks or punctuation: two texts
// that differ only in those ask the same.
std::string ComparableForm(std::string_view text);

// The case-folded words of valid UTF-8 text, in order: its runs of letters and digits.
std::vector<std::string> FoldedWords(std::string_view text);

}  // namespace bank
