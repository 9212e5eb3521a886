/*
 * Checks UTF-8 by hand and leaves case folding and letter classes to ICU. IsValidUtf8 has to pass
 * first, as the other functions do not test their input, and ICU would turn malformed bytes into
 * U+FFFD instead of failing. ComparableForm and FoldedWords both fold the whole text, then keep
 * its letters and digits; one runs them together, the other splits at everything else.
 */
#include "Utf8.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace bank {

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
    } else {
      // A stray continuation byte, C0 or C1 (which could only begin overlong forms), or F5 and
      // above, past U+10FFFF.
      return false;
    }
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // Indexed by length: the least value that needs so many bytes. E0 80 80 has a good lead and
    // continuations but decodes to 0, below 0x800; ED A0 80 gives 0xD800, a surrogate.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

std::string FoldCase(std::string_view text) {
  std::string folded;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .foldCase()
      .toUTF8String(folded);
  return folded;
}

std::string ComparableForm(std::string_view text) {
  const icu::UnicodeString folded =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))).foldCase();
  icu::UnicodeString kept;
  for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1))
    if (const UChar32 c = folded.char32At(i); u_isalnum(c)) kept.append(c);
  std::string form;
  kept.toUTF8String(form);
  return form;
}

std::vector<std::string> FoldedWords(std::string_view text) {
  const icu::UnicodeString folded =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))).foldCase();
  std::vector<std::string> words;
  icu::UnicodeString word;
  const auto flush = [&] {
    if (word.isEmpty()) return;
    words.emplace_back();
    word.toUTF8String(words.back());
    word.remove();
  };
  for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
    const UChar32 c = folded.char32At(i);
    if (u_isalnum(c))
      word.append(c);
    else
      flush();
  }
  // The last word may have no separator after it.
  flush();
  return words;
}

}  // namespace bank
