#pragma once
// UTF-8 checks for the sources: lengths are counted in characters, not bytes.
#include <cstddef>
#include <string_view>

namespace bank {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The number of characters of valid UTF-8 text.
std::size_t CharacterCount(std::string_view text);

}  // namespace bank
