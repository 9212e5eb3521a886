// The headless backend measures text with the real fonts: widths in layout units that grow with
// the text and the size, differ between fonts, and fall back to the default font.
#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Resources.h"

namespace {

class TextMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(backend->Init({}, resources)); }
  float Width(const std::string& font, int size, const std::string& text) {
    return backend->Measurer().Width(font, size, text);
  }

  std::filesystem::path assets = std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets";
  engine::Resources resources{{assets}, assets / "fonts/map.json"};
  std::unique_ptr<engine::Backend> backend = engine::MakeHeadlessBackend();
};

TEST_F(TextMeasureTest, WidthsGrowWithTheTextAndTheSize) {
  EXPECT_EQ(Width("fonts/main", 32, ""), 0);
  const float one = Width("fonts/main", 32, "Ż");
  EXPECT_GT(one, 10);
  EXPECT_LT(one, 40);
  EXPECT_GT(Width("fonts/main", 32, "ŻŻ"), 1.9f * one);
  // Twice the size, twice the width, but for each letter's rounding to whole pixels.
  const std::string pangram = "Zażółć gęślą jaźń";
  EXPECT_NEAR(Width("fonts/main", 64, pangram) / Width("fonts/main", 32, pangram), 2, 0.03);
}

TEST_F(TextMeasureTest, FontsDifferAndUnknownOnesMeasureAsTheDefault) {
  const std::string text = "Zażółć gęślą jaźń";
  const float main = Width("fonts/main", 40, text);
  EXPECT_NE(Width("fonts/bold", 40, text), main);
  EXPECT_NE(Width("fonts/hand/Signerica_Fat", 40, text), main);
  EXPECT_EQ(Width("fonts/nieznany", 40, text), main);
  EXPECT_EQ(Width("", 40, text), main);
}

TEST_F(TextMeasureTest, LabelsMeasureTheirTextWithTheirFont) {
  engine::Text::SetMeasurer(&backend->Measurer());
  engine::Text label;
  label.SetFont("fonts/hand/XtreemFat");
  label.SetFontSize(48);
  label.SetText("Łukasz");
  EXPECT_EQ(label.PreferredWidth(), Width("fonts/hand/XtreemFat", 48, "Łukasz"));
  engine::Text::SetMeasurer(nullptr);
}

}  // namespace
