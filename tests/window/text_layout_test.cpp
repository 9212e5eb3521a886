// Lines of a label: words wrapped greedily within the width, hard line breaks kept, the largest
// font size between the label's size and its smallest one at which the lines fit, and lines cut
// to end in "…" where the label asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../engine/backends/common/TextLayout.h"
#include "engine/Resources.h"

namespace {

using engine::sdl::FontCache;
using engine::sdl::LayOutText;
using engine::sdl::TextBox;

// The members are initialised in the order they are declared, and each needs the one before: the
// asset folder leads to the resources, and these to the font's path. Keep that order when adding
// fields.
class TextLayoutTest : public ::testing::Test {
 protected:
  // The fallback is the same font file that the boxes use, so a text drawn with it has the widths
  // that Width() measures.
  void SetUp() override { fonts.SetFallback(font); }
  // Fills the box by position, so the values must follow the field order of TextBox. The last two
  // turn wrapping on and set the scale to 1; tests that need something else change the returned
  // copy.
  TextBox Box(std::string text, float width, float height, int size, int minSize) const {
    return {std::move(text), font, size, minSize, width, height, true, 1};
  }
  int Width(const std::string& line, int size) { return engine::sdl::LineWidth(fonts.Get(font, size), line); }

  std::filesystem::path assets = std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets";
  engine::Resources resources{{assets}, assets / "fonts/map.json"};
  std::filesystem::path font = resources.Font("fonts/main");
  FontCache fonts;
};

TEST_F(TextLayoutTest, WordsWrapGreedilyWithinTheWidth) {
  // One pixel more than the first two words need, so "jeden dwa" fits on a line and a third word
  // does not.
  const float room = static_cast<float>(Width("jeden dwa", 32)) + 1;
  struct Case {
    std::string text;
    bool wrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"jeden dwa trzy", true, {"jeden dwa", "trzy"}},
      {"jeden dwa trzy", false, {"jeden dwa trzy"}},
      {"jeden\ndwa trzy", true, {"jeden", "dwa trzy"}},
      {"jeden\ndwa trzy", false, {"jeden", "dwa trzy"}},
      {"dziewięćdziesięcioletni dwa", true, {"dziewięćdziesięcioletni", "dwa"}},  // a long word stands alone
      {"1.   dwa", true, {"1.   dwa"}},  // blanks between words on a line stay
      {"jeden dwa   trzy ", true, {"jeden dwa", "trzy"}},  // those at a break and at the end go
      {"", true, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Equal size and smallest size rule out shrinking, and the height of 1000 leaves the width as
    // the only limit, so the lines depend on wrapping alone.
    TextBox box = Box(c.text, room, 1000, 32, 32);
    box.wrap = c.wrap;
    const auto laid = LayOutText(fonts, box);
    EXPECT_EQ(laid.lines, c.lines);
    ASSERT_EQ(laid.widths.size(), laid.lines.size());
    // Each width must be that of the line as returned, so blanks dropped at a break may not be
    // counted in it.
    for (std::size_t i = 0; i < laid.lines.size(); ++i) EXPECT_EQ(laid.widths[i], Width(laid.lines[i], 32));
  }
}

// Polish typography: a one-letter word never ends a line; it goes to the next line with the
// word after it, several of them in a row too. The width has room for the line that greedy
// wrapping alone would make (roomFor) and for each line expected.
TEST_F(TextLayoutTest, AOneLetterWordNeverEndsALine) {
  struct Case {
    std::string text;
    std::string roomFor;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Mieszkam w domu", "Mieszkam w", {"Mieszkam", "w domu"}},
      {"Kot i pies", "Kot i", {"Kot", "i pies"}},
      {"Ala a Ola", "Ala a", {"Ala", "a Ola"}},
      {"Idę z o tym", "Idę z o", {"Idę", "z o tym"}},  // two in a row go together
      {"Jest W domu", "Jest W", {"Jest", "W domu"}},  // capitals too
      {"Dom u nas", "Dom u", {"Dom", "u nas"}},
      {"Było to O", "Było to", {"Było to", "O"}},  // at the paragraph's end it has nothing to go with
      {"Ola b ma", "Ola b", {"Ola b", "ma"}},  // other letters are words like any
      {"Ala i\nkot", "Ala i", {"Ala i", "kot"}},  // a hard break is the author's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int room = Width(c.roomFor, 32);
    for (const auto& line : c.lines) room = std::max(room, Width(line, 32));
    const auto laid = LayOutText(fonts, Box(c.text, static_cast<float>(room + 1), 1000, 32, 32));
    EXPECT_EQ(laid.lines, c.lines);
  }
}

TEST_F(TextLayoutTest, TheLargestSizeThatFitsIsChosen) {
  struct Case {
    const char* text;
    float width, height;
    int size, minSize;
  };
  const Case cases[] = {
      {"Zażółć gęślą jaźń", 300, 60, 60, 10},
      {"Które miasto jest stolicą Australii?", 500, 120, 48, 12},
      {"Krótko", 600, 200, 40, 10},  // fits at its own size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto laid = LayOutText(fonts, Box(c.text, c.width, c.height, c.size, c.minSize));
    ASSERT_TRUE(laid.fits);
    EXPECT_LE(laid.Height(), c.height);
    for (int w : laid.widths) EXPECT_LE(w, c.width);
    // Proves that no larger size was passed over: the box is laid out again with both sizes fixed
    // one pixel higher, and that must not fit. If the label's own size was chosen, there is
    // nothing larger to try.
    if (laid.pixelSize < c.size) {
      EXPECT_FALSE(LayOutText(fonts, Box(c.text, c.width, c.height, laid.pixelSize + 1, laid.pixelSize + 1)).fits);
    }
  }
}

TEST_F(TextLayoutTest, TextThatCannotFitStaysAtTheSmallestSize) {
  // A box of 40 x 10 is too small for this text even at 20, so the search runs out and must report
  // that size along with the failure.
  const auto laid = LayOutText(fonts, Box("Zażółć gęślą jaźń", 40, 10, 40, 20));
  EXPECT_FALSE(laid.fits);
  EXPECT_EQ(laid.pixelSize, 20);
}

TEST_F(TextLayoutTest, ALabelThatAsksCutsALineTooWideAtItsSmallestSize) {
  struct Case {
    std::string text;
    bool ellipsis;
    std::string line;
  };
  // Measured at the smallest size, 20, because cutting comes only after shrinking from 32 has not
  // helped. The room is exactly the width of the expected cut line, so one more letter would not
  // fit.
  const float room = static_cast<float>(Width("Żółw…", 20));
  const Case cases[] = {
      {"Żółw", true, "Żółw"},                // fits: nothing cut
      {"Żółwik Łukasza", true, "Żółw…"},     // cut between whole letters
      {"Żółwik Łukasza", false, "Żółwik Łukasza"},
      {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true, "WW…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextBox box = Box(c.text, room, 100, 32, 20);
    box.wrap = false;
    box.ellipsis = c.ellipsis;
    const auto laid = LayOutText(fonts, box);
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_EQ(laid.lines[0], c.line);
    if (c.ellipsis) {
      EXPECT_LE(laid.widths[0], room);
      // Uses the size actually chosen, since the short text may fit above 20. The width must
      // include the "…" and not be left over from the uncut line.
      EXPECT_EQ(laid.widths[0], Width(laid.lines[0], laid.pixelSize));
    }
  }
}

TEST_F(TextLayoutTest, SizesArePixelsAtTheWindowsScale) {
  TextBox box = Box("Zażółć", 600, 200, 30, 30);
  // A size of 30 at scale 2 gives 60 pixels, and the widths come back in those pixels too.
  box.scale = 2;
  const auto laid = LayOutText(fonts, box);
  EXPECT_EQ(laid.pixelSize, 60);
  EXPECT_EQ(laid.widths[0], Width("Zażółć", 60));
}

TEST_F(TextLayoutTest, AFontFileThatDoesNotOpenIsReplacedByTheFallback) {
  TextBox box = Box("Zażółć", 600, 200, 30, 30);
  box.font = "/nonexistent/font.ttf";
  const auto laid = LayOutText(fonts, box);
  EXPECT_EQ(laid.widths[0], Width("Zażółć", 30));
}

}  // namespace
