// Labels and input fields as seen: the ink of the text inside the label's rectangle, placed by
// its alignment, wrapped within its width, shrunk to fit, in its colour.
#include <algorithm>
#include <optional>

#include "WindowTesting.h"

namespace {

using engine::HAlign;
using engine::Vec2;
using engine::VAlign;
using window_testing::Rgb;
using window_testing::WindowTest;

// Layout units: left, right, bottom, top of the pixels darker than a shade in every channel.
struct Box {
  // The edges start inside out, so the first pixel found replaces all four; until then the width
  // and height are negative.
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  float Width() const { return right - left; }
  float Height() const { return top - bottom; }
};

// Tests the brightest channel, so a pure red pixel (255, 0, 0) is not ink at any threshold up to
// 255. Gives nothing when no pixel is dark enough, which callers must check before reading the
// box. The conversion assumes a shot of 720 x 1280 pixels, one to a layout unit.
std::optional<Box> Ink(const engine::sdl::Screenshot& shot, int darkerThan = 215) {
  Box box;
  bool any = false;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (Rgb c = Rgb::Of(shot.At(x, y)); std::max({c.r, c.g, c.b}) < darkerThan) {
        any = true;
        // A pixel covers a whole unit, hence the + 1 and - 1 below: pixel (360, 640) spans 0 to 1
        // across and -1 to 0 upwards, so a single dark pixel gives a box of 1 x 1.
        const float lx = static_cast<float>(x) - 360, ly = 640 - static_cast<float>(y);
        box.left = std::min(box.left, lx), box.right = std::max(box.right, lx + 1);
        box.bottom = std::min(box.bottom, ly - 1), box.top = std::max(box.top, ly);
      }
  if (!any) return std::nullopt;
  return box;
}

class LabelTest : public WindowTest {
 protected:
  void SetUp() override { Open(); }
  // A white background and one label on it, drawn and read back.
  engine::sdl::Screenshot Draw(const std::function<void(engine::Text&)>& setUp) {
    // The group owns its children, and the references from AddChild are cast back to the type just
    // created. The background goes in before the label, which has to show on top of it. The font
    // is set before setUp runs, so a test may still replace it.
    engine::Group root;
    auto& background = static_cast<engine::Image&>(root.AddChild(std::make_unique<engine::Image>()));
    background.SetSize({720, 1280});
    auto& label = static_cast<engine::Text&>(root.AddChild(std::make_unique<engine::Text>()));
    label.SetFont("fonts/main");
    setUp(label);
    return Shoot(root);
  }
};

TEST_F(LabelTest, TextIsPlacedByItsAlignment) {
  struct Case {
    HAlign h;
    VAlign v;
    float left, right, top, bottom;  // expected ink edge, or NAN where not asked
  };
  // NaN does not equal even itself, so the checks below must ask std::isnan instead of comparing
  // with this value.
  const float any = NAN;
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, -300, any, 150, any},
      {HAlign::Center, VAlign::Middle, any, any, any, any},
      {HAlign::Right, VAlign::Bottom, any, 300, any, -150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    const auto shot = Draw([&](engine::Text& label) {
      // A 600 x 300 label centred on the origin has its edges at -300 and 300 across and at -150
      // and 150 upwards, which is where the expected values come from.
      label.SetSize({600, 300});
      label.SetText("ŁÓDŹ");
      label.SetFontSize(60);
      label.SetAlign(c.h, c.v);
    });
    auto ink = Ink(shot);
    ASSERT_TRUE(ink);
    // Glyphs have side bearings and the line has room above capitals: a few units of play.
    if (!std::isnan(c.left)) { EXPECT_NEAR(ink->left, c.left, 8); }
    if (!std::isnan(c.right)) { EXPECT_NEAR(ink->right, c.right, 8); }
    if (!std::isnan(c.top)) { EXPECT_NEAR(ink->top, c.top, 16); }
    if (!std::isnan(c.bottom)) { EXPECT_NEAR(ink->bottom, c.bottom, 20); }
    // Centred text has no edge known beforehand, so the middle of its ink is compared with the
    // label's middle.
    if (c.h == HAlign::Center) { EXPECT_NEAR((ink->left + ink->right) / 2, 0, 3); }
    if (c.v == VAlign::Middle) { EXPECT_NEAR((ink->top + ink->bottom) / 2, 0, 8); }
  }
}

TEST_F(LabelTest, LongTextWrapsWithinTheWidth) {
  const std::string text = "Zażółć gęślą jaźń, pchnąć w tę łódź jeża";
  auto oneLine = Ink(Draw([&](engine::Text& label) {
    label.SetSize({700, 400});
    label.SetText(text);
    label.SetWrap(false);
  }));
  auto wrapped = Ink(Draw([&](engine::Text& label) {
    // Wrapping is not asked for here, so this also relies on a label wrapping by default.
    label.SetSize({240, 400});
    label.SetText(text);
  }));
  ASSERT_TRUE(oneLine && wrapped);
  // Shows that the text really needs wrapping at 240; without this the next check could pass on a
  // text that was short anyway.
  EXPECT_GT(oneLine->Width(), 240);
  EXPECT_LE(wrapped->Width(), 240);
  EXPECT_GT(wrapped->Height(), 2.5f * oneLine->Height());
}

TEST_F(LabelTest, TextShrinksToFitDownToTheSmallestSize) {
  struct Case {
    int minSize;
    bool fits;
  };
  // The font size is 60, so a smallest size of 60 leaves nothing to shrink to.
  const Case cases[] = {{10, true}, {0, false} /* no smallest size: no shrinking */, {60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minSize);
    auto ink = Ink(Draw([&](engine::Text& label) {
      label.SetSize({300, 60});
      label.SetText("Zażółć gęślą jaźń");
      label.SetFontSize(60);
      label.SetMinFontSize(c.minSize);
    }));
    ASSERT_TRUE(ink);
    // Works in both directions: where the text is not expected to fit, its ink must really reach
    // beyond 300 x 60, so a label that shrank against its settings fails too.
    EXPECT_EQ(ink->Width() <= 300 && ink->Height() <= 60, c.fits) << ink->Width() << " x " << ink->Height();
  }
}

TEST_F(LabelTest, TextHasItsColourAndOpacity) {
  struct Case {
    engine::Color color;
    float alpha;
    Rgb darkest;
  };
  // Over white, half-opaque black leaves 255 * 0.5, about 128, in each channel, and half-opaque
  // blue leaves 128 in red and green only. The opacity comes once from the label and once from the
  // colour, so each path is tested alone.
  const Case cases[] = {{{1, 0, 0, 1}, 1, {255, 0, 0}}, {{0, 0, 0, 1}, 0.5f, {128, 128, 128}},
                        {{0, 0, 1, 0.5f}, 1, {128, 128, 255}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.darkest);
    const auto shot = Draw([&](engine::Text& label) {
      label.SetSize({600, 200});
      label.SetText("█");
      label.SetFontSize(120);
      label.SetColor(c.color);
      label.SetAlpha(c.alpha);
    });
    // The block character is solid, so the centre pixel holds the full text colour and not a
    // blended glyph edge.
    EXPECT_TRUE(Rgb::Of(shot.At(360, 640)).Near(c.darkest, 8)) << Rgb::Of(shot.At(360, 640));
  }
}

TEST_F(LabelTest, AnInputFieldShowsItsTextOrElseItsPlaceholder) {
  auto inkOf = [this](const std::string& content) {
    engine::Group root;
    auto& input = static_cast<engine::InputField&>(root.AddChild(std::make_unique<engine::InputField>()));
    input.SetSize({400, 80});
    input.SetPlaceholder("Wpisz imię");
    input.SetText(content);
    const auto shot = Shoot(root);
    // Dark ink inside the field, whose frame is grey and inside white.
    int dark = 0, grey = 0;
    // The 400 x 80 field covers pixels 160 to 560 across and 600 to 680 down. Staying 10 pixels
    // inside keeps its grey frame out of the counts.
    for (int y = 610; y < 670; ++y)
      for (int x = 170; x < 550; ++x) {
        Rgb c = Rgb::Of(shot.At(x, y));
        dark += c.r < 60;
        grey += c.r >= 60 && c.r < 200;
      }
    return std::make_pair(dark, grey);
  };
  auto [placeholderDark, placeholderGrey] = inkOf("");
  auto [typedDark, typedGrey] = inkOf("Łucja");
  EXPECT_EQ(placeholderDark, 0) << "the placeholder is drawn pale";
  EXPECT_GT(placeholderGrey, 100);
  EXPECT_GT(typedDark, 100);
}

TEST_F(LabelTest, TextLongerThanAnInputFieldShowsItsEndInsideTheField) {
  engine::Group root;
  auto& background = static_cast<engine::Image&>(root.AddChild(std::make_unique<engine::Image>()));
  // Ink() scans the whole shot, so everything around the field has to be white, or dark pixels
  // outside it would widen the box.
  background.SetSize({720, 1280});
  auto& input = static_cast<engine::InputField&>(root.AddChild(std::make_unique<engine::InputField>()));
  input.SetSize({200, 60});
  input.SetText("Konstantynopolitańczykowianeczka");
  auto ink = Ink(Shoot(root), 60);  // the letters, not the field's grey frame
  ASSERT_TRUE(ink);
  // The limits are the field's own edges, half of 200 and of 60, with no tolerance: a letter one
  // pixel outside fails.
  EXPECT_GE(ink->left, -100);
  EXPECT_LE(ink->right, 100);
  EXPECT_GE(ink->bottom, -30);
  EXPECT_LE(ink->top, 30);
}

}  // namespace
