/*
 * Checks the shape of a parsed block and the length of its values, and reports what it finds as
 * diagnostics with file and line. The key check stops at the first mismatch, so a block yields at
 * most one such message.
 */
#include "BlockShape.h"

#include "Utf8.h"

namespace bank {

// The entries must be exactly the given keys, in that order. It expects at least one key and one
// entry, since the messages name a neighbouring entry. A missing key is reported at the block's
// last line.
bool HasKeys(const SourceFile& file, const Block& block, std::initializer_list<std::string_view> keys,
             Diagnostics& diagnostics) {
  const auto& entries = block.entries;
  std::size_t i = 0;
  for (std::string_view key : keys) {
    if (i == entries.size()) {
      diagnostics.push_back({file.path, entries.back().line,
                             "'" + std::string(key) + ":' missing after '" + entries.back().key + ":'"});
      return false;
    }
    if (entries[i].key != key) {
      diagnostics.push_back(
          {file.path, entries[i].line, "expected '" + std::string(key) + ":', found '" + entries[i].key + ":'"});
      return false;
    }
    ++i;
  }
  if (i < entries.size()) {
    diagnostics.push_back({file.path, entries[i].line,
                           "unexpected '" + entries[i].key + ":' after '" + entries[i - 1].key +
                               ":' (a blank line ends a block)"});
    return false;
  }
  return true;
}

void CheckText(const SourceFile& file, const Entry& entry, std::size_t maxCharacters, Diagnostics& diagnostics) {
  if (entry.value.empty()) {
    diagnostics.push_back({file.path, entry.line, "'" + entry.key + ":' is empty"});
    return;
  }
  const std::size_t length = CharacterCount(entry.value);
  // A value of exactly maxCharacters is still accepted.
  if (length > maxCharacters)
    diagnostics.push_back({file.path, entry.line,
                           "'" + entry.key + ":' has " + std::to_string(length) + " characters, at most " +
                               std::to_string(maxCharacters) + " allowed"});
}

}  // namespace bank
