// Locale-aware text through ICU, local dates through the C library, UTF-8 checks by hand.
#include "platform/Text.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <utility>

namespace platform {
namespace {

// Takes a language tag ("pl-PL"); an unknown one falls back to ICU's root rules. Cultures and
// number formatters are costly to make and cheap to reuse, so each thread keeps those it made
// (a ranking formats a hundred numbers at once).
const icu::Locale& LocaleOf(const char* tag) {
  // The transparent comparison lets find take a view, so a hit builds no std::string.
  thread_local std::map<std::string, icu::Locale, std::less<>> locales;
  auto known = locales.find(std::string_view(tag));
  if (known != locales.end()) return known->second;
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  // A tag ICU cannot parse is stored with the root locale, so it is parsed once per thread. Map
  // nodes stay in place as others are added, so the returned reference holds for the thread's
  // life.
  return locales.emplace(tag, U_SUCCESS(status) ? locale : icu::Locale::getRoot()).first->second;
}

enum class Grouping { Culture, FromFourDigits };

// Grouping is part of the key because one tag can need two different formatters.
const icu::number::LocalizedNumberFormatter& FormatterOf(const char* tag, Grouping grouping) {
  thread_local std::map<std::pair<std::string, Grouping>, icu::number::LocalizedNumberFormatter> formatters;
  std::pair<std::string, Grouping> key(tag, grouping);
  auto known = formatters.find(key);
  if (known != formatters.end()) return known->second;
  auto formatter = icu::number::NumberFormatter::withLocale(LocaleOf(tag));
  // Overrides the locale's minimum grouping: Polish by default leaves 1234 whole and groups from
  // 12345, while this setting groups 1234 too.
  if (grouping == Grouping::FromFourDigits) formatter = std::move(formatter).grouping(UNUM_GROUPING_ON_ALIGNED);
  return formatters.emplace(std::move(key), std::move(formatter)).first->second;
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Both ICU calls share one status, and the second does nothing after a failure, so a single check
// covers them; on failure the number comes out as plain digits.
std::string Format(std::int64_t value, const char* tag, Grouping grouping) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = FormatterOf(tag, grouping).formatInt(value, status).toString(status);
  return U_SUCCESS(status) ? ToUtf8(text) : std::to_string(value);
}

}  // namespace

std::string ToUpper(std::string_view utf8, const char* locale) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  // The locale matters: Turkish turns i into a dotted capital. The result can be longer than the
  // input, as ß becomes SS.
  return ToUtf8(text.toUpper(LocaleOf(locale)));
}

std::string FormatNumber(std::int64_t value, const char* locale) { return Format(value, locale, Grouping::Culture); }

std::string FormatGroupedNumber(std::int64_t value, const char* locale) {
  return Format(value, locale, Grouping::FromFourDigits);
}

std::string LocalDate(std::int64_t unixSeconds, char separator) {
  tzset();  // localtime_r need not notice a TZ changed since the last call
  const auto time = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // Fails when the year does not fit the tm field; the caller then gets empty text.
  if (!localtime_r(&time, &local)) return {};
  char text[32];
  // tm counts months from 0 and years from 1900, so tm_mon 0 and tm_year 124 print as 01 and 2024.
  std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", local.tm_mday, separator, local.tm_mon + 1, separator,
                local.tm_year + 1900);
  return text;
}

std::string TrimBlanks(std::string_view utf8) {
  const auto* text = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t begin = 0, end = length;
  // begin follows next only after a blank, because break skips the loop's last step. For " a" it
  // moves to 1, then stays there when the letter ends the scan.
  for (int32_t next = 0; next < length; begin = next) {
    UChar32 c;
    U8_NEXT(text, next, length, c);
    // Ill-formed bytes decode as a negative value; they end the trimming and are kept.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
  }
  // Stopping at begin makes an all-blank text come out empty.
  for (int32_t previous = end; previous > begin; end = previous) {
    UChar32 c;
    U8_PREV(text, 0, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
  }
  return std::string(utf8.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

std::string WithoutControlCharacters(std::string_view utf8) {
  const auto* text = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  std::string kept;
  kept.reserve(utf8.size());
  for (int32_t start = 0, next = 0; start < length; start = next) {
    UChar32 c;
    U8_NEXT(text, next, length, c);
    // Drops tabs, line breaks and the like, but not invisible format characters, which are another
    // category. Ill-formed bytes are copied unchanged.
    if (c >= 0 && u_charType(c) == U_CONTROL_CHAR) continue;
    kept.append(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(next - start)));
  }
  return kept;
}

// Right only for well-formed input. A letter followed by a combining accent counts as 2.
std::size_t CodePointCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;  // every byte but continuations
  return count;
}

bool IsValidUtf8(std::string_view text) {
  // Well-formed sequences as Unicode defines them: no overlong forms, no surrogates,
  // nothing above U+10FFFF.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 followed by less than A0 would encode a value below U+0800, which fits in two bytes; ED
      // followed by more than 9F would be a surrogate.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Must come before the reads of p[1] and beyond, which a cut-off sequence would take past the
    // end.
    if (end - p < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += length;
  }
  return true;
}

}  // namespace platform
