#pragma once
// What the app and the score service both hold of a name: its ends trimmed of blanks, no
// control characters, and 3 to 32 characters counted as composed. The service refuses more
// (invisible characters, look-alikes: server/Rules.h); the app drops control characters
// from what was typed, so that a name it sends meets these rules.
#include <cstddef>
#include <string>
#include <string_view>

namespace protocol {

inline constexpr std::size_t shortestName = 3, longestName = 32;

// The name without the blanks (Unicode white space) at its two ends.
std::string TrimmedName(std::string_view utf8);
// The name composed (NFC): a letter sent as a base and its accent becomes the letter whole.
std::string ComposedName(std::string_view utf8);
// The characters of the name, counted as composed.
std::size_t NameLength(std::string_view utf8);
bool HasNameLength(std::string_view utf8);
// What the app keeps of a typed name: its control characters dropped, then its ends trimmed.
std::string TypedName(std::string_view typed);

}  // namespace protocol
