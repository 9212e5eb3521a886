// Tweens: easing curves, timing, delay, start values, completion, hand-on of left-over time,
// kill, endless rotation, moves in screen pixels.
#include <gtest/gtest.h>

#include "EngineTesting.h"
#include "engine/Easing.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace {

using namespace engine;

// One point on a curve: at progress t the curve must give expected. The name is printed when the
// check fails, since the loop alone does not tell which row it was.
struct EasingCase {
  const char* name;
  Easing curve;
  float t;
  float expected;
};

TEST(Easing, CurvesAtChosenPoints) {
  // The middle points follow from the formulas: EaseOutQuad(0.5) = 1 - 0.5 * 0.5 = 0.75, and the
  // bounce first touches 1 at t = 1 / 2.75, where 7.5625 * t * t = 1. At 0.5 it is on its second
  // arc, just above that arc's low point of 0.75.
  const EasingCase cases[] = {
      {"Linear start", Linear, 0, 0},           {"Linear quarter", Linear, 0.25f, 0.25f},
      {"Linear end", Linear, 1, 1},             {"EaseOutQuad start", EaseOutQuad, 0, 0},
      {"EaseOutQuad half", EaseOutQuad, 0.5f, 0.75f}, {"EaseOutQuad end", EaseOutQuad, 1, 1},
      {"EaseOutBounce start", EaseOutBounce, 0, 0},   {"EaseOutBounce first landing", EaseOutBounce, 1 / 2.75f, 1},
      {"EaseOutBounce half", EaseOutBounce, 0.5f, 0.765625f}, {"EaseOutBounce end", EaseOutBounce, 1, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f) << c.name;
}

TEST(Easing, BounceNeverOvershoots) {
  for (int i = 0; i <= 1000; ++i) {
    float v = EaseOutBounce(static_cast<float>(i) / 1000);
    EXPECT_GE(v, 0);
    // The curve touches 1 at its landings, so the bound leaves room for float rounding.
    EXPECT_LE(v, 1.0001f);
  }
}

class TweenTest : public ::testing::Test {
 protected:
  // The scene must be declared before the two references, which are initialised from its root. The
  // root owns both images, so the references hold as long as the scene does.
  Scene scene{"tweens", 0};
  Element& target = scene.Root().AddChild(std::make_unique<Image>());
  Element& other = scene.Root().AddChild(std::make_unique<Image>());

  // Advances the scene's tweens directly, with no app or frame loop, so the tests choose the exact
  // time steps.
  void Step(double dt, int times = 1) {
    for (int i = 0; i < times; ++i) scene.Tweens().Step(dt);
  }
};

TEST_F(TweenTest, FadeMovesLinearlyAndEndsOnItsValue) {
  int completions = 0;
  Fade(target, 0, 1).OnComplete([&] { ++completions; });
  const float expected[] = {0.75f, 0.5f, 0.25f, 0};
  for (float alpha : expected) {
    Step(0.25);
    EXPECT_FLOAT_EQ(target.Alpha(), alpha);
  }
  // The step that reaches the end also completes the tween and removes it, so a further step must
  // not run the callback again.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(scene.Tweens().Count(), 0u);
  Step(0.25);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AnOvershootingFrameWritesTheExactEndValue) {
  MoveX(target, 100, 0.3);
  Step(0.25);
  EXPECT_NEAR(target.Position().x, 100 * 0.25 / 0.3, 1e-3);
  Step(0.25);
  // The second step reaches 0.5 s of a 0.3 s move. The end value has to be written as given, not
  // computed from progress, hence the exact comparison.
  EXPECT_EQ(target.Position().x, 100);
}

TEST_F(TweenTest, EasingShapesTheProgress) {
  MoveY(target, 200, 1).Ease(EaseOutQuad);
  Step(0.5);
  EXPECT_FLOAT_EQ(target.Position().y, 150);
}

TEST_F(TweenTest, DelayCountsDownFirstAndHandsOnItsRest) {
  Fade(target, 0, 1).Delay(0.3);
  Step(0.25);
  EXPECT_FLOAT_EQ(target.Alpha(), 1);
  Step(0.25);  // 0.05 of delay left, 0.2 of fading
  EXPECT_FLOAT_EQ(target.Alpha(), 0.8f);
}

TEST_F(TweenTest, WithoutFromItStartsFromTheValueWhenTheDelayEnds) {
  Fade(target, 0, 1).Delay(0.5);
  Step(0.25);
  // Changed during the delay, so the fade has to start from 0.5 and be at 0.25 halfway. A start
  // value taken when the tween was made would give 0.5 instead.
  target.SetAlpha(0.5f);
  Step(0.25);
  Step(0.5);
  EXPECT_FLOAT_EQ(target.Alpha(), 0.25f);
}

TEST_F(TweenTest, FromIsAppliedWhenTheDelayEnds) {
  target.SetAlpha(0.6f);
  Fade(target, 1, 1).From(0.2f).Delay(0.5);
  Step(0.25);
  EXPECT_FLOAT_EQ(target.Alpha(), 0.6f);
  Step(0.25);
  // This check proves that From was applied: the last one expects 0.6, halfway from 0.2 to 1,
  // which is also the alpha set at the start.
  EXPECT_FLOAT_EQ(target.Alpha(), 0.2f);
  Step(0.5);
  EXPECT_FLOAT_EQ(target.Alpha(), 0.6f);
}

TEST_F(TweenTest, ACompletionThatStartsATweenHandsOnTheLeftOverTime) {
  // The callback runs after the end value is written, so the fade back, which has no From, starts
  // from alpha 1.
  Fade(target, 1, 0.5).From(0).OnComplete([this] { Fade(target, 0, 1); });
  Step(0.4);
  EXPECT_FLOAT_EQ(target.Alpha(), 0.8f);
  Step(0.4);  // 0.1 to finish, 0.3 into the fade back
  EXPECT_FLOAT_EQ(target.Alpha(), 0.7f);
  EXPECT_EQ(scene.Tweens().Count(), 1u);
}

TEST_F(TweenTest, LeftOverTimeFlowsThroughAChainOfShortTweens) {
  std::vector<float> seen;
  MoveX(target, 10, 0.1).OnComplete([&] {
    seen.push_back(target.Position().x);
    MoveX(target, 20, 0.1).OnComplete([&] {
      seen.push_back(target.Position().x);
      MoveX(target, 30, 1);
    });
  });
  Step(0.7);  // 0.1 + 0.1 + half a second of the third
  // Each callback sees its own tween's exact end value, although a single step runs through all
  // three tweens.
  EXPECT_EQ(seen, (std::vector<float>{10, 20}));
  EXPECT_FLOAT_EQ(target.Position().x, 25);
}

TEST_F(TweenTest, KilledTweensStopWhereTheyAreWithoutCompleting) {
  bool completed = false;
  Fade(target, 0, 1).OnComplete([&] { completed = true; });
  MoveX(other, 100, 1);
  Step(0.25);
  KillTweens(target);
  Step(1);
  EXPECT_FLOAT_EQ(target.Alpha(), 0.75f);
  EXPECT_FALSE(completed);
  // Killing goes by element: the move on the other one runs on to its end.
  EXPECT_EQ(other.Position().x, 100);
}

TEST_F(TweenTest, ATweenKilledByAnotherCompletionInTheSameStepStops) {
  MoveX(other, 100, 1);
  Fade(target, 0, 0.25).OnComplete([this] { KillTweens(other); });
  Step(0.25);
  EXPECT_EQ(target.Alpha(), 0);
  // A quarter of the move, its full share of the step in which it was killed. The next step must
  // add nothing.
  EXPECT_EQ(other.Position().x, 25);
  Step(1);
  EXPECT_EQ(other.Position().x, 25);
}

TEST_F(TweenTest, RotateForeverTurnsClockwiseWithoutEnd) {
  target.SetRotation(10);
  RotateForever(target, 2);
  // A turn takes 2 s, so each half second takes off 90 degrees. After a full turn the angle is
  // back at 10 rather than at -350: it does not pile up over the rounds.
  const float expected[] = {-80, -170, -260, 10, -80};
  for (float degrees : expected) {
    Step(0.5);
    EXPECT_NEAR(target.Rotation(), degrees, 1e-3);
  }
  EXPECT_EQ(scene.Tweens().Count(), 1u);
}

TEST_F(TweenTest, FadeOutAndHideLeavesTheElementInactiveOnlyAtTheEnd) {
  // The delay holds back the whole effect, the hiding included: at 0.5 s the fade is 0.1 s into
  // its 0.2 s, so alpha is 0.5.
  FadeOutAndHide(target, 0.2).Delay(0.4);
  Step(0.5);
  EXPECT_TRUE(target.IsActive());  // still fading, after its delay
  EXPECT_NEAR(target.Alpha(), 0.5f, 1e-5f);
  Step(0.1);
  EXPECT_FALSE(target.IsActive());
  EXPECT_EQ(target.Alpha(), 0);
}

TEST_F(TweenTest, AnEndlessTweenFollowsItsCurveInEveryRound) {
  target.SetRotation(10);
  RotateForever(target, 2).Ease(EaseOutQuad);
  for (int round = 0; round < 2; ++round) {
    Step(0.5);  // a quarter of the turn: EaseOutQuad(0.25) = 0.4375
    EXPECT_NEAR(target.Rotation(), 10 - 360 * 0.4375f, 1e-3) << round;
    // Completes the 2 s round, so the second pass measures the same quarter again. The curve
    // shapes the progress within a round, not the total time.
    Step(1.5);
  }
}

TEST_F(TweenTest, AHandleKnowsWhenItsTweenIsGoneAndThenChangesNothing) {
  int completions = 0;
  TweenHandle finished = Fade(target, 0, 1);
  TweenHandle killed = MoveX(other, 100, 1);
  EXPECT_TRUE(finished.Running());
  Step(0.5);
  KillTweens(other);
  Step(0.5);
  EXPECT_FALSE(finished.Running());
  EXPECT_FALSE(killed.Running());
  // The fade has already ended, so a callback attached now must never run, and the chained calls
  // must still be harmless.
  finished.Delay(1).OnComplete([&] { ++completions; }).Kill();
  killed.From(0).Forever();
  Step(1);
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(target.Alpha(), 0);
  EXPECT_FLOAT_EQ(other.Position().x, 50) << "killed where it was";

  // Outlives the scene declared in the inner block, to show that a handle can still be asked and
  // called after its scene is destroyed.
  TweenHandle orphan;
  {
    Scene left{"left", 1};
    orphan = Fade(left.Root().AddChild(std::make_unique<Image>()), 0, 1);
    EXPECT_TRUE(orphan.Running());
  }
  EXPECT_FALSE(orphan.Running()) << "its scene went and took it";
  orphan.Delay(2).OnComplete([&] { ++completions; });
  EXPECT_EQ(completions, 0);
}

// Tweens are kept by a scene, so an element that belongs to none has nothing to run them.
TEST_F(TweenTest, ATweenOnAnElementOutsideAnySceneIsRefused) {
  Image loose;
  EXPECT_THROW(Fade(loose, 0, 1), std::logic_error);
}

// A screen size in pixels, the parent's offset and the pixel row asked for, with the position
// expected in the parent's own layout units.
struct ScreenCase {
  const char* name;
  int width, height;
  float parentY;
  float pixels;
  float expectedLocalY;
};

class ScreenMoveTest : public engine_testing::AppTest, public ::testing::WithParamInterface<ScreenCase> {};

// Pixels count from the bottom edge; the layout fits the screen whole and centred.
TEST_P(ScreenMoveTest, EndsAtThePixelRowAsked) {
  const ScreenCase& c = GetParam();
  AppConfig config;
  // The screen size has to be in the config before the app is made from it.
  config.screen.screenWidth = c.width;
  config.screen.screenHeight = c.height;
  MakeApp({}, config);
  Element& parent = app->ActiveScene().Root().AddChild(std::make_unique<Group>());
  parent.SetY(c.parentY);
  Element& moved = parent.AddChild(std::make_unique<Image>());
  MoveScreenY(moved, c.pixels, 0.5);
  // Two frames of 0.25 s make up the whole 0.5 s move, so the element is at its end value.
  Frames(2, 0.25);
  EXPECT_NEAR(moved.Position().y, c.expectedLocalY, 1e-3) << c.name;
}

// With a 720 by 1280 layout the scale is the smaller of width / 720 and height / 1280, and the
// local y is (pixels - height / 2) / scale - parentY. Under the parent: (1280 - 1280) / 2 - 100 =
// -100. On the wider screen the scale is min(1.5, 1) = 1, which gives 960 - 640 = 320.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenMoveTest,
                         ::testing::Values(ScreenCase{"layout size, bottom edge", 720, 1280, 0, 0, -640},
                                           ScreenCase{"double size, top edge", 1440, 2560, 0, 2560, 640},
                                           ScreenCase{"double size, under a parent", 1440, 2560, 100, 1280, -100},
                                           ScreenCase{"wider screen keeps the height's scale", 1080, 1280, 0, 960, 320},
                                           ScreenCase{"taller screen, centred", 720, 1600, 0, 800, 0}));

class ScreenMoveHalfWay : public engine_testing::AppTest {};

// Halfway from pixel 0 to pixel 640 is pixel 320, which is 320 - 640 = -320 in layout units.
TEST_F(ScreenMoveHalfWay, IsHalfThePixels) {
  MakeApp({});
  Element& moved = app->ActiveScene().Root().AddChild(std::make_unique<Image>());
  moved.SetY(-640);  // the bottom edge, pixel 0
  MoveScreenY(moved, 640, 1);
  Frames(1, 0.5);
  EXPECT_NEAR(moved.Position().y, -320, 1e-3);
}

}  // namespace
