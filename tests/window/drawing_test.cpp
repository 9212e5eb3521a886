// What the window shows: each element kind drawn at its rectangle with its colour, opacity and
// turn, read back from the renderer; missing pictures as a checker; the layout letterboxed in
// a window of another shape.
#include <fstream>
#include <functional>
#include <vector>

#include "WindowTesting.h"

namespace {

using engine::Vec2;
using window_testing::Add;
using window_testing::Rgb;
using window_testing::WindowTest;

const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};
const Rgb kPink{255, 128, 128};  // red at half opacity over white

// An image with a colour and no picture, which is drawn as a plain rectangle. The parent owns it;
// the reference lets a case chain SetAlpha, SetRotation or SetActive, and stays valid as long as
// the tree does.
engine::Image& Rect(engine::Element& parent, Vec2 at, Vec2 size, engine::Color color) {
  auto& image = Add<engine::Image>(parent, at, size);
  image.SetColor(color);
  return image;
}

// A white layout-sized background under what the case adds.
std::unique_ptr<engine::Group> Scene(const std::function<void(engine::Group&)>& build) {
  // The background goes in before build runs, because later children are drawn in front of earlier
  // ones. With it, a white probe means that nothing covers the point, and half-opaque red comes
  // out as pink.
  auto root = std::make_unique<engine::Group>();
  Rect(*root, {0, 0}, {720, 1280}, {1, 1, 1, 1});
  build(*root);
  return root;
}

// A point in layout units, with the origin at the layout's centre and y pointing up, and the
// colour expected there.
struct Probe {
  Vec2 at;
  Rgb expected;
};

struct DrawCase {
  const char* name;
  std::function<void(engine::Group&)> build;
  std::vector<Probe> probes;
};

TEST_F(WindowTest, EachKindIsDrawnAtItsRectangle) {
  // A fatal assertion inside Open returns from Open alone; this wrapper ends the test too, so that
  // nothing is drawn without a window.
  ASSERT_NO_FATAL_FAILURE(Open());
  // Probes lie a few units inside or outside an edge, so a wrong place or size shows as well as a
  // wrong colour. The PNG at (-200, 400), 100 units square, covers x -250 to -150 and y 350 to
  // 450: (-245, 355) is just inside a corner and (-200, 460) is 10 units above the top. For the
  // turn by 30 degrees, a point 140 units along the bar lands at (140 cos 30, 140 sin 30), about
  // (121, 70), and the mirrored point must stay white.
  const DrawCase cases[] = {
      {"PNG picture",
       [](auto& root) { Add<engine::Image>(root, {-200, 400}, {100, 100}).SetPicture("test/red"); },
       {{{-200, 400}, kRed}, {{-245, 355}, kRed}, {{-200, 460}, kWhite}, {{-260, 400}, kWhite}}},
      {"SVG picture",
       [](auto& root) { Add<engine::Image>(root, {200, 400}, {100, 100}).SetPicture("test/blue"); },
       {{{200, 400}, kBlue}, {{245, 445}, kBlue}, {{200, 460}, kWhite}}},
      {"tinted picture",
       [](auto& root) {
         // The picture is white, so the green that is read back can come from the tint alone.
         auto& image = Add<engine::Image>(root, {0, 0}, {100, 100});
         image.SetPicture("test/white");
         image.SetColor({0, 1, 0, 1});
       },
       {{{0, 0}, kGreen}}},
      {"plain rectangle", [](auto& root) { Rect(root, {0, -200}, {300, 20}, {0, 0, 1, 1}); },
       {{{-140, -200}, kBlue}, {{140, -205}, kBlue}, {{0, -215}, kWhite}}},
      {"own opacity", [](auto& root) { Rect(root, {0, 0}, {100, 100}, {1, 0, 0, 1}).SetAlpha(0.5f); },
       {{{0, 0}, kPink}}},
      {"opacity of the colour", [](auto& root) { Rect(root, {0, 0}, {100, 100}, {1, 0, 0, 0.5f}); },
       {{{0, 0}, kPink}}},
      {"opacity of a group",
       [](auto& root) {
         // The child is fully opaque itself, so pink shows that the group's opacity reaches its
         // children.
         auto& group = Add<engine::Group>(root, {0, 0}, {720, 1280});
         group.SetAlpha(0.5f);
         Rect(group, {0, 0}, {100, 100}, {1, 0, 0, 1});
       },
       {{{0, 0}, kPink}}},
      {"inactive element and group",
       [](auto& root) {
         Rect(root, {-100, 0}, {100, 100}, {1, 0, 0, 1}).SetActive(false);
         // The child stays active and would cover (100, 0); its group alone hides it.
         auto& group = Add<engine::Group>(root, {100, 0}, {100, 100});
         group.SetActive(false);
         Rect(group, {0, 0}, {100, 100}, {1, 0, 0, 1});
       },
       {{{-100, 0}, kWhite}, {{100, 0}, kWhite}}},
      {"children placed from their parent's centre",
       [](auto& root) {
         // The child's centre is 100 + 50 = 150 across and 100 - 20 = 80 up. It lies outside the
         // group's 10 x 10 box and is still seen, so a plain group does not clip.
         auto& group = Add<engine::Group>(root, {100, 100}, {10, 10});
         Rect(group, {50, -20}, {40, 40}, {1, 0, 0, 1});
       },
       {{{150, 80}, kRed}, {{50, 80}, kWhite}}},
      {"rotation turns counter-clockwise",
       [](auto& root) { Rect(root, {0, 0}, {300, 16}, {0, 1, 0, 1}).SetRotation(30); },
       {{{121, 70}, kGreen}, {{-121, -70}, kGreen}, {{121, -70}, kWhite}, {{-121, 70}, kWhite}}},
      {"rotation a quarter turn",
       [](auto& root) { Rect(root, {0, 0}, {200, 40}, {0, 1, 0, 1}).SetRotation(90); },
       {{{0, 80}, kGreen}, {{0, -80}, kGreen}, {{80, 0}, kWhite}, {{-80, 0}, kWhite}}},
      {"list clips its rows",
       [](auto& root) {
         // The list shows y 250 to 350. Its 300-unit row, centred in it, would reach from 150 to
         // 450 without the clip, so the probes at 380 and 220 would be red.
         auto& list = Add<engine::ScrollList>(root, {0, 300}, {200, 100});
         Rect(list, {0, 0}, {200, 300}, {1, 0, 0, 1});
       },
       {{{0, 300}, kRed}, {{0, 340}, kRed}, {{0, 380}, kWhite}, {{0, 220}, kWhite}}},
      {"cover is not seen", [](auto& root) { Add<engine::Cover>(root, {0, 0}, {720, 1280}); }, {{{0, 0}, kWhite}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = Scene(c.build);
    const auto shot = Shoot(*root);
    ASSERT_EQ(shot.width, 720);
    for (const auto& probe : c.probes) {
      SCOPED_TRACE(testing::Message() << "at (" << probe.at.x << ", " << probe.at.y << ")");
      // The tolerance of 6 absorbs rounding, as when half of 255 becomes 127 or 128.
      EXPECT_TRUE(At(shot, probe.at).Near(probe.expected, 6)) << At(shot, probe.at) << " not " << probe.expected;
    }
  }
}

TEST_F(WindowTest, ADisabledButtonIsDimmed) {
  ASSERT_NO_FATAL_FAILURE(Open());
  auto root = Scene([](auto& root) {
    for (float x : {-100.0f, 100.0f}) {
      auto& button = Add<engine::Button>(root, {x, 0}, {100, 100});
      button.SetColor({1, 0, 0, 1});
      // The left button stays enabled as the reference, the right one is disabled, and one shot
      // shows both.
      button.SetEnabled(x < 0);
    }
  });
  const auto shot = Shoot(*root);
  EXPECT_EQ(At(shot, {-100, 0}), kRed);
  const Rgb dimmed = At(shot, {100, 0});
  // Dimming lowers red and leaves green and blue near zero. Fading over the white background would
  // raise them instead: at half opacity the pixel would be (255, 128, 128), a sum of 256 against
  // the limit of 20.
  EXPECT_GT(dimmed.r, 60);
  EXPECT_LT(dimmed.r, 200);
  EXPECT_LT(dimmed.g + dimmed.b, 20) << "dimmed, not faded into the white under it";
}

TEST_F(WindowTest, AToggleShowsAMarkOnlyWhenOn) {
  ASSERT_NO_FATAL_FAILURE(Open());
  auto root = Scene([](auto& root) {
    for (float x : {-100.0f, 100.0f}) {
      auto& toggle = Add<engine::Toggle>(root, {x, 0}, {100, 100});
      toggle.SetColor({0.5f, 0.5f, 0.5f, 1});
      toggle.SetOnSilently(x < 0);
    }
  });
  const auto shot = Shoot(*root);
  const Rgb box{128, 128, 128};
  int marked = 0, markedOff = 0;
  // The scan stays 10 units inside the 100-unit boxes, so their edges are not counted as a mark.
  // It reads 81 x 81 = 6561 points in each box, and the mark must take more than a tenth of them,
  // 656.
  for (int y = -40; y <= 40; ++y)
    for (int x = -40; x <= 40; ++x) {
      marked += !At(shot, {-100.0f + x, static_cast<float>(y)}).Near(box, 6);
      markedOff += !At(shot, {100.0f + x, static_cast<float>(y)}).Near(box, 6);
    }
  EXPECT_GT(marked, 81 * 81 / 10);
  EXPECT_EQ(markedOff, 0);
}

// The handle is the white disc on the track: found by scanning along the track's middle.
TEST_F(WindowTest, ASliderHandleSitsAtItsValue) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // The value maps linearly onto the 400-unit width, 4 units for each step: x = value * 4 - 200,
  // so 25 gives -100 and 90 gives 160.
  const std::pair<float, float> cases[] = {{10, -160}, {25, -100}, {50, 0}, {90, 160}};
  for (auto [value, handleX] : cases) {
    SCOPED_TRACE(value);
    // Copied by name: clang 14 (the sanitizer build) captures no structured binding.
    auto root = Scene([value = value](auto& root) {
      auto& slider = Add<engine::Slider>(root, {0, -300}, {400, 40});
      slider.SetMaximum(100);
      slider.SetValue(value);
    });
    const auto shot = Shoot(*root);
    // Both start outside the scanned range, so the first white pixel replaces them both. The scan
    // ends 10 units short of the slider's ends, beyond which the white background would be taken
    // for the handle.
    float first = 1000, last = -1000;
    for (float x = -190; x <= 190; ++x)
      if (At(shot, {x, -300}) == kWhite) first = std::min(first, x), last = std::max(last, x);
    EXPECT_NEAR((first + last) / 2, handleX, 2);
    // These two points lie beyond the handle for every value tried, one in the filled part and one
    // in the rest.
    EXPECT_NE(At(shot, {-195, -300}), At(shot, {195, -300})) << "the filled part differs from the rest";
  }
}

TEST_F(WindowTest, AMissingPictureIsACheckerOverItsRectangle) {
  ASSERT_NO_FATAL_FAILURE(Open());
  auto root = Scene([](auto& root) { Add<engine::Image>(root, {100, -100}, {160, 160}).SetPicture("test/brak"); });
  const auto shot = Shoot(*root);
  int magenta = 0, black = 0, other = 0;
  // The picture covers x 20 to 180 and y -180 to -20; the scan keeps 10 units inside it and reads
  // 140 x 140 = 19600 points. The two colours must take at least about 40 percent each, and under
  // 5 percent may be anything else, such as blends where squares meet.
  for (int y = -170; y < -30; ++y)
    for (int x = 30; x < 170; ++x) {
      Rgb c = At(shot, {static_cast<float>(x), static_cast<float>(y)});
      if (c.Near({255, 0, 255}, 8)) ++magenta;
      else if (c.Near({0, 0, 0}, 8)) ++black;
      else ++other;
    }
  EXPECT_GT(magenta, 140 * 140 * 4 / 10);
  EXPECT_GT(black, 140 * 140 * 4 / 10);
  EXPECT_LT(other, 140 * 140 / 20);
  EXPECT_EQ(At(shot, {100, -200}), kWhite);
}

// A large SVG is first drawn from a small raster of it, so that the frame need not wait; the
// full one, made meanwhile, is drawn once it is ready.
TEST_F(WindowTest, ALargeSvgIsDrawnSmallUntilItsFullRasterIsReady) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first frame asks for it. The white line is 2 units wide, from x 359 to 361, across the
  // layout's middle.
  std::ofstream(pictures.Root() / "pictures/test/line.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280">)"
      << R"(<rect width="720" height="1280" fill="#000000"/><rect x="359" width="2" height="1280" fill="#ffffff"/></svg>)";
  auto root = Scene([](auto& root) { Add<engine::Image>(root, {0, 0}, {720, 1280}).SetPicture("test/line"); });
  // Reads the pixel row at mid-height around the line. The picture is black and white, so the
  // green channel alone gives the brightness.
  auto brightest = [](const engine::sdl::Screenshot& shot) {
    int most = 0;
    for (int x = 340; x < 380; ++x) most = std::max(most, Rgb::Of(shot.At(x, 640)).g);
    return most;
  };
  const auto first = Shoot(*root);
  EXPECT_TRUE(At(first, {-200, 0}).Near({0, 0, 0}, 6)) << "the stand-in has the picture's colours";
  EXPECT_LT(brightest(first), 200) << "a thin line is blurred in the small raster";
  // This has to come between the two shots; otherwise the second could still be drawn from the
  // small raster.
  backend.FinishPictures();
  EXPECT_GT(brightest(Shoot(*root)), 250) << "the full raster has it sharp";
}

// A window wider or lower than the layout's shape shows the layout whole, centred, with black
// bars on the sides.
TEST_F(WindowTest, TheLayoutIsLetterboxedInAWindowOfAnotherShape) {
  ASSERT_NO_FATAL_FAILURE(Open(1080, 960));  // three quarters of the layout's height: 540 pixels wide, 270 pixels each side
  // The square sits flush in the layout's top left corner. At a scale of 0.75 its 20 units become
  // 15 pixels, from x 270 to 285 and y 0 to 15, which the probe at (275, 3) hits.
  auto root = Scene([](auto& root) { Rect(root, {-360 + 10, 640 - 10}, {20, 20}, {1, 0, 0, 1}); });
  const auto shot = backend.DrawAndCapture({root.get()});
  ASSERT_EQ(shot.width, 1080);
  ASSERT_EQ(shot.height, 960);
  struct Case {
    int x, y;
    Rgb expected;
  };
  // Pixels of the window, read directly because At assumes a 720 x 1280 one. The pairs 265 and
  // 275, 805 and 815 straddle the layout's edges at 270 and 810; rows 2 and 957 show that there is
  // no bar above or below. The bars are black because the background is a plain colour; a picture
  // of the layout's size would show in them.
  const Case cases[] = {{10, 480, {0, 0, 0}},   {265, 480, {0, 0, 0}},  {275, 480, kWhite},
                        {805, 480, kWhite},     {815, 480, {0, 0, 0}},  {1070, 10, {0, 0, 0}},
                        {540, 2, kWhite},       {540, 957, kWhite},     {275, 3, kRed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel (" << c.x << ", " << c.y << ")");
    EXPECT_TRUE(Rgb::Of(shot.At(c.x, c.y)).Near(c.expected, 6)) << Rgb::Of(shot.At(c.x, c.y));
  }
}

TEST_F(WindowTest, AScreenLargerThanTheDesktopIsShrunkWithItsShape) {
  // Init is called directly, since Open switches fitToDesktop off and here it keeps its default.
  engine::BackendConfig config;
  config.screenWidth = 1440;
  config.screenHeight = 2560;
  ASSERT_TRUE(backend.Init(config, resources));
  int w = 0, h = 0;
  SDL_GetWindowSize(backend.Window(), &w, &h);
  SDL_Rect desktop;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &desktop), 0);
  EXPECT_LE(h, desktop.h);
  EXPECT_LE(w, desktop.w);
  // The window has whole pixels, so its shape can differ slightly from 0.5625.
  EXPECT_NEAR(static_cast<double>(w) / h, 1440.0 / 2560.0, 0.01);
}

}  // namespace

// A frame after a change redraws only the part that differs; that part must come out as the
// whole tree looks now: what was in front of the change stays in front, what it left is
// uncovered, and what lies elsewhere is kept.
TEST_F(WindowTest, AFrameRedrawnInPartShowsTheTreeAsItIsNow) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Points into the tree that root owns, so it is valid only while root lives.
  engine::Image* red = nullptr;
  auto root = Scene([&](auto& root) {
    red = &Rect(root, {-200, 0}, {100, 100}, {1, 0, 0, 1});
    Rect(root, {-150, 0}, {100, 100}, {0, 0, 1, 1});  // in front of red's right half
    Rect(root, {0, 400}, {100, 100}, {0, 1, 0, 1});
  });
  // This frame is what the next one is compared with; without it there would be no earlier picture
  // to redraw in part.
  Shoot(*root);
  red->SetPosition({200, 0});
  const auto shot = Shoot(*root);
  // Red leaves x -250 to -150 for 150 to 250. The point -230 is uncovered, and -160 was under blue
  // and must stay blue although blue itself did not change. Green and the last white point lie
  // well above and below the changed area and must survive from the first frame.
  const Probe probes[] = {{{-230, 0}, kWhite}, {{-160, 0}, kBlue}, {{200, 0}, kRed}, {{0, 400}, kGreen}, {{0, -400}, kWhite}};
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << "at (" << p.at.x << ", " << p.at.y << ")");
    EXPECT_TRUE(At(shot, p.at).Near(p.expected, 6)) << At(shot, p.at);
  }
  EXPECT_EQ(At(Shoot(*root), {200, 0}), At(shot, {200, 0})) << "an unchanged frame is shown as it was";
}
