// The name rules the app and the service share: trimming, control characters, length counted
// as composed.
#include "protocol/Names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NamesTest, TypedNameDropsControlCharactersThenTrimsTheBlanksAtItsEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"  Ala  ", "Ala"},
      {"\tJan\n", "Jan"},
      {"Ja\x01n", "Jan"},              // a control inside goes, the letters close up
      {"\xC2\xA0" "Ewa\xE2\x80\x83", "Ewa"},  // no-break and em spaces at the ends
      {"Anna Maria", "Anna Maria"},    // a blank inside stays
      {" \t ", ""},
  };
  for (const auto& [typed, kept] : cases) EXPECT_EQ(protocol::TypedName(typed), kept) << typed;
}

TEST(NamesTest, LengthCountsCharactersAsComposed) {
  struct Case {
    std::string name;
    std::size_t length;
    bool allowed;
  };
  const Case cases[] = {
      {"Ala", 3, true},
      {"Al", 2, false},
      {"Łoś", 3, true},
      {"Jo\xCC\x81" "zef", 5, true},  // "ó" sent as "o" and its accent counts once
      {"A\xCC\x81l", 2, false},       // three code points, two characters: too short
      {std::string(32, 'x'), 32, true},
      {std::string(33, 'x'), 33, false},
      {"\xC5\x81" + std::string(31, 'y'), 32, true},  // a letter of two bytes is one character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(protocol::NameLength(c.name), c.length) << c.name;
    EXPECT_EQ(protocol::HasNameLength(c.name), c.allowed) << c.name;
  }
}

TEST(NamesTest, ComposedNameJoinsABaseLetterWithItsAccent) {
  EXPECT_EQ(protocol::ComposedName("Zo\xCC\x81\x66ia"), "Zófia");
  EXPECT_EQ(protocol::ComposedName("Zófia"), "Zófia");
}

}  // namespace
