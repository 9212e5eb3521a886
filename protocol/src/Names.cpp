/*
 * Normalizes names and measures them, with ICU composing and the platform's text helpers trimming
 * and counting. Length is taken after composition, so an accented letter counts once however it
 * was typed.
 */
#include "protocol/Names.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <stdexcept>

#include "platform/Text.h"

namespace protocol {

std::string TrimmedName(std::string_view utf8) { return platform::TrimBlanks(utf8); }

std::string ComposedName(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  icu::UnicodeString composed;
  // An e followed by a combining acute accent becomes one é, so NameLength gives 1, not 2.
  if (U_SUCCESS(status)) composed = normalizer->normalize(icu::UnicodeString::fromUTF8(utf8), status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU normalization: ") + u_errorName(status));
  std::string out;
  composed.toUTF8String(out);
  return out;
}

std::size_t NameLength(std::string_view utf8) { return platform::CodePointCount(ComposedName(utf8)); }

bool HasNameLength(std::string_view utf8) {
  const std::size_t length = NameLength(utf8);
  return length >= shortestName && length <= longestName;
}

// Control characters go first, since removing one can expose a blank at an end.
std::string TypedName(std::string_view typed) { return TrimmedName(platform::WithoutControlCharacters(typed)); }

}  // namespace protocol
