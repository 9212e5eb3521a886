// Locale-aware upper case and numbers, local dates, UTF-8 counting and checking.
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

const std::string kNbsp = "\u00A0";  // the space that pl-PL groups digits with

TEST(TextTest, UpperCaseFollowsTheLocale) {
  struct Case {
    const char* text;
    const char* locale;
    std::string upper;
  };
  // The word ulica is listed under two locales, so only the locale can account for the different
  // first letters. The last but one grows from six letters to seven, which a mapping of one
  // character to one character could not give.
  const Case cases[] = {
      {"żółć", "pl-PL", "ŻÓŁĆ"},
      {"zażółć gęślą jaźń", "pl-PL", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"},
      {"Ala ma 2 koty!", "pl-PL", "ALA MA 2 KOTY!"},
      {"ulica", "pl-PL", "ULICA"},
      {"ulica", "tr-TR", "ULİCA"},     // the dotted capital I of Turkish
      {"straße", "pl-PL", "STRASSE"},  // one letter may become two
      {"", "pl-PL", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ToUpper(c.text, c.locale), c.upper) << c.text << " in " << c.locale;
}

TEST(TextTest, NumbersAreGroupedAsTheCultureWritesThem) {
  struct Case {
    long long value;
    const char* locale;
    std::string text;
  };
  const Case cases[] = {
      {0, "pl-PL", "0"},
      {999, "pl-PL", "999"},
      {1234, "pl-PL", "1234"},  // Polish groups only from five digits on
      {12345, "pl-PL", "12" + kNbsp + "345"},
      {1234567, "pl-PL", "1" + kNbsp + "234" + kNbsp + "567"},
      {-1234567, "pl-PL", "-1" + kNbsp + "234" + kNbsp + "567"},
      {1234567, "en-US", "1,234,567"},
  };
  // The same 1234567 is checked with no-break spaces and with commas, so the separator must come
  // from the locale passed in.
  for (const Case& c : cases)
    EXPECT_EQ(platform::FormatNumber(c.value, c.locale), c.text) << c.value << " in " << c.locale;
}

// This function takes no locale and groups four digits too: -1234 gets a separator here, while
// FormatNumber for pl-PL leaves 1234 whole.
TEST(TextTest, GroupedNumbersSeparateEveryThreeDigitsFromFourOn) {
  struct Case {
    long long value;
    std::string text;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1" + kNbsp + "000"},
      {-1234, "-1" + kNbsp + "234"},
      {1234567, "1" + kNbsp + "234" + kNbsp + "567"},
      {2147483647, "2" + kNbsp + "147" + kNbsp + "483" + kNbsp + "647"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FormatGroupedNumber(c.value), c.text) << c.value;
}

// TZ belongs to the whole process, so a zone set here would carry over into later tests. The
// fixture remembers the value and puts it back, also after a failed assertion, as TearDown still
// runs then.
class LocalDateTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved = tz;
  }
  void TearDown() override {
    if (saved)
      setenv("TZ", saved->c_str(), 1);
    else
      unsetenv("TZ");
  }
  // Empty means that TZ was not set at all, which is restored by unsetting it, not by an empty
  // value. The text is a copy because setenv may invalidate what getenv returned.
  std::optional<std::string> saved;
};

// In a TZ value the sign counts westward: CET-1 is one hour ahead of UTC, so 23:33 becomes 00:33
// on the 15th. EST5 is five hours behind, so 1700020000, which is 03:46 UTC on the 15th, is still
// 22:46 on the 14th.
TEST_F(LocalDateTest, TheDateIsTheOneOfTheZoneInTz) {
  struct Case {
    const char* tz;
    long long unixSeconds;
    const char* date;
  };
  // 1700004780 is 14 November 2023, 23:33 UTC.
  const Case cases[] = {
      {"UTC0", 0, "01-01-1970"},          {"UTC0", 1700004780, "14-11-2023"}, {"CET-1", 1700004780, "15-11-2023"},
      {"EST5", 1700004780, "14-11-2023"}, {"EST5", 1700020000, "14-11-2023"}, {"UTC0", 1709164800, "29-02-2024"},
  };
  for (const Case& c : cases) {
    // The zone changes between calls in one process, so LocalDate must not hold on to the first
    // one it saw.
    setenv("TZ", c.tz, 1);
    EXPECT_EQ(platform::LocalDate(c.unixSeconds), c.date) << c.unixSeconds << " in " << c.tz;
  }
  setenv("TZ", "CET-1", 1);
  EXPECT_EQ(platform::LocalDate(1700004780, '.'), "15.11.2023") << "with another separator";
}

TEST(TextTest, CodePointsAreCountedNotBytes) {
  struct Case {
    const char* text;
    std::size_t count;
  };
  // The emoji takes four bytes and the euro sign three, yet each counts as one.
  const Case cases[] = {{"", 0}, {"abc", 3}, {"żółć", 4}, {"Zażółć gęślą jaźń", 17}, {"😀!", 2}, {"€", 1}};
  for (const Case& c : cases) EXPECT_EQ(platform::CodePointCount(c.text), c.count) << c.text;
}

TEST(TextTest, BlanksAreTrimmedAtBothEndsOnly) {
  // Blanks between words stay, and a text of nothing but blanks becomes empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Ala", "Ala"},
      {"  Ala ma kota \t", "Ala ma kota"},
      {"\u00a0\u3000Łoś\u2003", "Łoś"},  // no-break, ideographic and em spaces
      {"   ", ""},
      {"", ""},
      {" \n", ""},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(platform::TrimBlanks(text), trimmed) << text;
}

TEST(TextTest, ControlCharactersAreLeftOutAndEverythingElseKept) {
  // Characters are removed, not replaced by a space: the tab inside the second text leaves no gap.
  // U+0085 takes two bytes in UTF-8, so it has to be recognised as a code point, not byte by byte.
  const std::pair<const char*, const char*> cases[] = {
      {"Ala", "Ala"},
      {"A\tla\r\n", "Ala"},
      {"Ż\x01ó\x7fł\u0085w", "Żółw"},  // C0, DEL, a C1 control
      {"Ala ma kota 😀", "Ala ma kota 😀"},
      {"", ""},
  };
  for (const auto& [text, kept] : cases) EXPECT_EQ(platform::WithoutControlCharacters(text), kept) << text;
}

TEST(TextTest, OnlyWellFormedUtf8IsText) {
  struct Case {
    // A std::string rather than a pointer, because one case holds a NUL byte and gives its length
    // of 3 explicitly; a C string would end after the first letter.
    std::string bytes;
    bool valid;
    const char* what;
  };
  // The limits are tested from both sides: F4 8F BF BF decodes to 10FFFF and passes, F4 90 80 80
  // to 110000 and fails. Both overlong forms decode to 2F, which must be written as one byte, and
  // ED A0 80 is D800, the first surrogate.
  const Case cases[] = {
      {"", true, "empty"},
      {"plain ASCII", true, "ASCII"},
      {"żółć €", true, "two- and three-byte letters"},
      {"\xF0\x9F\x98\x80", true, "a four-byte emoji"},
      {"\xEF\xBF\xBF", true, "U+FFFF"},
      {"\xF4\x8F\xBF\xBF", true, "U+10FFFF, the last code point"},
      {std::string("a\0b", 3), true, "a NUL byte"},
      {"\xC3\x28", false, "a lead byte without its continuation"},
      {"\x80", false, "a lone continuation byte"},
      {"\xFF\xFE", false, "bytes that never occur"},
      {"\xC0\xAF", false, "an overlong two-byte slash"},
      {"\xE0\x80\xAF", false, "an overlong three-byte slash"},
      {"\xED\xA0\x80", false, "a surrogate"},
      {"\xF4\x90\x80\x80", false, "above U+10FFFF"},
      {"\xF5\x80\x80\x80", false, "a lead byte above F4"},
      {"ok \xE2\x82", false, "cut short at the end"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid) << c.what;
}

}  // namespace
