// The form decoder: pieces, '+' and %XX, what is kept as it came, what is malformed.
#include "server/Form.h"

#include <gtest/gtest.h>

namespace {

using server::DecodeForm;

std::vector<std::pair<std::string, std::string>> Pairs(const server::DecodedForm& form) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& field : form.fields) pairs.emplace_back(field.name, field.value);
  return pairs;
}

TEST(FormTest, DecodesAsTheFormTypePrescribes) {
  using P = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* body;
    P expected;
  };
  const Case cases[] = {
      {"a=1&b=2", P{{"a", "1"}, {"b", "2"}}},
      {"", P{}},
      {"name=Ala+Kot%21", P{{"name", "Ala Kot!"}}},
      {"u=%C5%81ukasz%20%c5%bc", P{{"u", "Łukasz ż"}}},
      {"u=a%26b%3Dc%2B", P{{"u", "a&b=c+"}}},  // the form's own signs, escaped, are plain text
      {"u=1=2", P{{"u", "1=2"}}},              // the value runs to the next '&'
      {"flag", P{{"flag", ""}}},
      {"a=", P{{"a", ""}}},
      {"=x", P{{"", "x"}}},
      {"&&a=1&", P{{"a", "1"}}},
      {"a=1&a=2", P{{"a", "1"}, {"a", "2"}}},  // repeats are kept for the rules to refuse
      {"x=%00%FF", P{{"x", std::string("\0\xFF", 2)}}},  // bytes as they came; UTF-8 is checked later
  };
  for (const Case& c : cases) {
    const auto form = DecodeForm(c.body);
    EXPECT_FALSE(form.malformed) << c.body;
    EXPECT_EQ(Pairs(form), c.expected) << c.body;
  }
}

TEST(FormTest, AnEscapeWithoutTwoHexDigitsIsMalformed) {
  struct Case {
    const char* body;
    const char* field;
  };
  const Case cases[] = {
      {"a=1&score=%", "score"}, {"score=%4", "score"}, {"score=%4g", "score"}, {"score=50%", "score"},
      {"%zz=1", ""},  // the name itself does not decode
  };
  for (const Case& c : cases) {
    const auto form = DecodeForm(c.body);
    EXPECT_TRUE(form.malformed) << c.body;
    EXPECT_EQ(form.malformedField, c.field) << c.body;
  }
}

}  // namespace
