// Frames that cost nothing when nothing changes: which element changes mark their scene's
// picture, when the app draws, and how the window's loop paces its frames (the fake window's
// clock moves only by the loop's waits).
//
//   picture changes   every drawn value of every kind; equal values, hidden subtrees, the tree
//   drawing           an unchanged frame draws nothing; changes, events, finished pictures draw
//   the loop          the target rate while something moves, asleep until the next due moment
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "EngineTesting.h"
#include "engine/Tween.h"

namespace {

using namespace engine;
using engine_testing::Journal;
using engine_testing::Json;
using Words = std::vector<std::string>;

using engine_testing::kFrame;

// ---------------------------------------------------------------------------------------------
// Picture changes

class PictureChangeTest : public ::testing::Test {
 protected:
  template <class T>
  T& Add(Element& parent) {
    // AddChild hands back the element it was given, so its type is known here and the cast needs
    // no check.
    return static_cast<T&>(parent.AddChild(std::make_unique<T>()));
  }
  template <class T>
  T& Add() {
    return Add<T>(scene.Root());
  }
  // Whether the change marked the scene (the mark is taken, so each check starts clean).
  bool Marks(const std::function<void()>& change) {
    scene.TakePictureChange();
    change();
    return scene.TakePictureChange();
  }
  Scene scene{"scene", 0};
};

// The change is run twice on the same element, so it must set a fixed value and not step from the
// current one.
struct ChangeCase {
  const char* what;
  std::function<void(Element&)> change;
};

TEST_F(PictureChangeTest, EveryDrawnValueMarksTheSceneOnceAndAnEqualValueDoesNot) {
  auto image = [](Element& e) -> Image& { return static_cast<Image&>(e); };
  auto text = [](Element& e) -> Text& { return static_cast<Text&>(e); };
  // Each value has to differ from what a new element starts with, or the first run would mark
  // nothing. The casts inside are unchecked: they rely on the kind at the head of each group
  // matching the element made for it below.
  const std::vector<std::pair<ElementKind, std::vector<ChangeCase>>> cases = {
      {ElementKind::Image,
       {{"alpha", [](Element& e) { e.SetAlpha(0.5f); }},
        {"position", [](Element& e) { e.SetPosition({3, 4}); }},
        {"x", [](Element& e) { e.SetX(7); }},
        {"y", [](Element& e) { e.SetY(-7); }},
        {"world position", [](Element& e) { e.SetWorldPosition({20, 30}); }},
        {"size", [](Element& e) { e.SetSize({10, 20}); }},
        {"rotation", [](Element& e) { e.SetRotation(45); }},
        {"picture", [&](Element& e) { image(e).SetPicture("game/kafelek01"); }},
        {"colour", [&](Element& e) { image(e).SetColor({1, 0, 0, 1}); }}}},
      {ElementKind::Text,
       {{"text", [&](Element& e) { text(e).SetText("Hej"); }},
        {"font", [&](Element& e) { text(e).SetFont("fonts/bold"); }},
        {"font size", [&](Element& e) { text(e).SetFontSize(50); }},
        {"smallest size", [&](Element& e) { text(e).SetMinFontSize(20); }},
        {"colour", [&](Element& e) { text(e).SetColor({1, 1, 1, 1}); }},
        {"alignment", [&](Element& e) { text(e).SetAlign(HAlign::Left, VAlign::Top); }},
        {"wrapping", [&](Element& e) { text(e).SetWrap(false); }}}},
      {ElementKind::Button, {{"enabled", [](Element& e) { static_cast<Button&>(e).SetEnabled(false); }}}},
      {ElementKind::Toggle,
       {{"on", [](Element& e) { static_cast<Toggle&>(e).SetOn(true); }},
        {"on, silently", [](Element& e) { static_cast<Toggle&>(e).SetOnSilently(true); }}}},
      {ElementKind::Slider,
       {{"value", [](Element& e) { static_cast<Slider&>(e).SetValue(0.5f); }},
        {"maximum", [](Element& e) { static_cast<Slider&>(e).SetMaximum(9); }},
        {"minimum", [](Element& e) { static_cast<Slider&>(e).SetMinimum(-9); }}}},
      {ElementKind::Input,
       {{"text", [](Element& e) { static_cast<InputField&>(e).SetText("Ola"); }},
        {"placeholder", [](Element& e) { static_cast<InputField&>(e).SetPlaceholder("login"); }},
        {"font size", [](Element& e) { static_cast<InputField&>(e).SetFontSize(20); }},
        {"colour", [](Element& e) { static_cast<InputField&>(e).SetColor({0, 0, 1, 1}); }}}},
  };
  for (const auto& [kind, changes] : cases) {
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(KindName(kind)) + " " + c.what);
      std::unique_ptr<Element> made;
      // Every case gets a new element, so no earlier change can hide this one. Whatever kind is
      // not listed becomes an InputField; a new kind in the table needs its own line here, or its
      // casts would go to the wrong type.
      switch (kind) {
        case ElementKind::Image: made = std::make_unique<Image>(); break;
        case ElementKind::Text: made = std::make_unique<Text>(); break;
        case ElementKind::Button: made = std::make_unique<Button>(); break;
        case ElementKind::Toggle: made = std::make_unique<Toggle>(); break;
        case ElementKind::Slider: made = std::make_unique<Slider>(); break;
        default: made = std::make_unique<InputField>(); break;
      }
      Element& element = scene.Root().AddChild(std::move(made));
      // Adding the element above has already marked the scene, but Marks drops that mark before it
      // runs the change.
      EXPECT_TRUE(Marks([&] { c.change(element); }));
      EXPECT_FALSE(Marks([&] { c.change(element); })) << "the same value again";
    }
  }
}

TEST_F(PictureChangeTest, TheTreesShapeAndOrderMark) {
  Element& panel = Add<Group>();
  Element& back = Add<Image>(panel);
  Add<Image>(panel);
  // Back was added before the other image, so moving it changes the drawing order. The second call
  // finds it already last and changes nothing.
  EXPECT_TRUE(Marks([&] { back.MoveToFront(); }));
  EXPECT_FALSE(Marks([&] { back.MoveToFront(); })) << "already in front";
  EXPECT_TRUE(Marks([&] { panel.AddChild(std::make_unique<Text>()); }));
  EXPECT_TRUE(Marks([&] { panel.DetachChild(back); }));
  EXPECT_TRUE(Marks([&] { panel.SetActive(false); }));
  EXPECT_TRUE(Marks([&] { panel.SetActive(true); }));
  EXPECT_FALSE(Marks([&] { panel.SetActive(true); }));
}

TEST_F(PictureChangeTest, AHiddenSubtreeChangesNothingOnScreenUntilItIsShown) {
  Group& panel = Add<Group>();
  Group& inner = Add<Group>(panel);
  Text& label = Add<Text>(inner);
  panel.SetActive(false);
  // All five changes share one check, so any of them marking the scene would fail it. The fade is
  // only started here; no frame runs to move it.
  EXPECT_FALSE(Marks([&] {
    label.SetText("ukryty");
    inner.SetActive(false);
    inner.SetActive(true);
    inner.AddChild(std::make_unique<Image>());
    Fade(label, 0, 1);
  }));
  EXPECT_TRUE(Marks([&] { panel.SetActive(true); }));
  // Panel is shown again by now, so what keeps the label off the screen is its direct parent
  // alone.
  inner.SetActive(false);
  EXPECT_FALSE(Marks([&] { label.SetX(10); })) << "its own parent is hidden";
}

TEST_F(PictureChangeTest, ElementsOutsideATreeMarkNothingUntilTheyJoinIt) {
  auto loose = std::make_unique<Group>();
  // The reference stays good after the group moves into the scene: the move passes on the pointer,
  // while the elements stay where they are in memory.
  Text& label = static_cast<Text&>(loose->AddChild(std::make_unique<Text>()));
  EXPECT_FALSE(Marks([&] { label.SetText("luzem"); }));
  // Joining the tree marks by itself, and from then on the label's own changes reach the scene.
  EXPECT_TRUE(Marks([&] { scene.Root().AddChild(std::move(loose)); }));
  EXPECT_TRUE(Marks([&] { label.SetText("w drzewie"); }));
}

TEST_F(PictureChangeTest, ANewSceneHasAChangedPicture) {
  Scene fresh("fresh", 1);
  // A scene starts out marked, so its first frame is drawn without any change. Taking the mark
  // clears it, and the second call returns false.
  EXPECT_TRUE(fresh.TakePictureChange());
  EXPECT_FALSE(fresh.TakePictureChange());
}

// ---------------------------------------------------------------------------------------------
// Drawing

class DrawingTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    MakeApp({{"menu", Json::array({{{"id", "title"}, {"kind", "text"}, {"text", "Menu"}}})},
             {"game", Json::array({{{"id", "board"}, {"kind", "group"}}})}});
    app->Start();
    // The first frame draws the freshly opened menu. With that out of the way, the tests count
    // just the drawing they cause themselves.
    Frames(1, kFrame);
    backend->draws = 0;
  }
  // Looked up anew on each call, and good only while menu is the active scene: game has no title.
  Text& Title() { return static_cast<Text&>(*app->ActiveScene().Find("title")); }
};

TEST_F(DrawingTest, AnUnchangedScreenIsNotDrawnAgain) {
  Frames(30, kFrame);
  EXPECT_EQ(backend->draws, 0);
  // The setup's frame and these 30; only the draw counter was set back to zero, not this one.
  EXPECT_EQ(backend->frames, 31) << "the frames themselves still run";
}

TEST_F(DrawingTest, EachChangeOfTheTreesDrawsOneFrame) {
  Title().SetText("Nowy");
  // Three frames for one change: the first draws it and takes the mark, and the other two find
  // nothing new.
  Frames(3, kFrame);
  EXPECT_EQ(backend->draws, 1);
  // The overlay is a tree apart from the scene, so its changes have to be noticed as well.
  app->Overlay().AddChild(std::make_unique<Image>());
  Frames(3, kFrame);
  EXPECT_EQ(backend->draws, 2) << "the overlay";
  app->OpenScene("game");
  Frames(3, kFrame);
  EXPECT_EQ(backend->draws, 3) << "a scene change";
}

TEST_F(DrawingTest, ARunningTweenDrawsEveryFrameUntilItEnds) {
  // The fade lasts ten of the twenty frames. Each of its steps changes the alpha and so marks the
  // picture; the ten frames after it draw nothing.
  Fade(Title(), 0, 10 * kFrame);
  Frames(20, kFrame);
  EXPECT_EQ(backend->draws, 10);
}

TEST_F(DrawingTest, AnEventOrPicturesMadeInTheBackgroundDrawTheFrame) {
  // No element changes in this test, so the drawing comes from the backend's signals alone. Each
  // signal counts once: two frames run, but only one is drawn.
  backend->next.redraw = true;
  Frames(2, kFrame);
  EXPECT_EQ(backend->draws, 1);
  backend->picturesMade = true;
  Frames(2, kFrame);
  EXPECT_EQ(backend->draws, 2);
}

// ---------------------------------------------------------------------------------------------
// The window's loop

// The window's loop over a scene; Waiter notes its sequence's steps after 1 s and 0.5 s more,
// Probe counts the frames in its every-frame handler.
class LoopTest : public engine_testing::AppTest {
 protected:
  // Makes the app without starting it. RunWindowed copes with both: most tests leave the start to
  // it, while the fade test starts the app first to reach its scene.
  void Open(const Json& elements) {
    MakeApp({{"scene", elements}});
    backend->windowed = true;
  }
  // Runs the loop until the hook asks to quit; the hook sees each frame's clock and length.
  void RunUntil(std::function<bool(double now)> quit, std::optional<double> due = std::nullopt) {
    // The first function runs in each frame; the second tells the loop when the hook next needs
    // one, or nothing if it does not care. Without a due moment a quiet loop would have no reason
    // to wake for the quit check. Both keep copies of what they use, since the app may hold them
    // after this call returns.
    app->AddFrameHook(
        [this, quit](double now) {
          deltas.push_back(app->DeltaTime());
          if (quit(now)) app->Quit();
        },
        [due] { return due; });
    app->RunWindowed();
  }
  std::vector<double> deltas;
};

// The additional pair of braces makes behaviours an array with one object in it; with one pair
// fewer it would be a plain object.
const Json kWaiter = Json::array({{{"id", "waiter"}, {"kind", "group"}, {"behaviours", {{{"class", "Waiter"}}}}}});
const Json kProbe = Json::array({{{"id", "probe"}, {"kind", "group"}, {"behaviours", {{{"class", "Probe"}}}}}});

TEST_F(LoopTest, WithNothingMovingItSleepsUntilEachWaitIsOverAndKeepsItsTimes) {
  Open(kWaiter);
  // The waits add up to the end: 1 s to the first step, 0.5 s to the second, and 0.5 s more to the
  // hook's due moment at 2. The small slack in the comparison allows for rounding in the summed
  // clock.
  RunUntil([](double now) { return now >= 2 - 1e-9; }, 2.0);
  EXPECT_EQ(Journal(), (Words{"begin@0", "middle@1000", "end@1500", "gone"}));
  ASSERT_EQ(backend->waits.size(), 3u) << "one sleep per wait, not a frame's";
  EXPECT_NEAR(backend->waits[0], 1.0, 1e-9);
  EXPECT_NEAR(backend->waits[1], 0.5, 1e-9);
  EXPECT_NEAR(backend->waits[2], 0.5, 1e-9) << "until the hook's due moment";
  // The clock jumps by up to a second during a sleep, but the frame after it must not report that
  // as its length, or movement would leap.
  for (double dt : deltas) EXPECT_LE(dt, kFrame + 1e-12) << "the waking frame has a frame's length";
  EXPECT_EQ(backend->draws, 1) << "the picture never changed after the first frame";
}

TEST_F(LoopTest, AnEveryFrameHandlerKeepsTheTargetRate) {
  Open(kProbe);
  // No due moment is given here: the handler alone has to keep the frames coming until the quit
  // check passes.
  RunUntil([](double now) { return now >= 0.5 - 1e-9; });
  ASSERT_FALSE(backend->waits.empty());
  for (double wait : backend->waits) EXPECT_NEAR(wait, kFrame, 1e-9);
  const auto* probe = app->ActiveScene().FindBehaviour<engine_testing::Probe>();
  ASSERT_NE(probe, nullptr);
  // Equal counts mean that no frame ran without the handler and that it never ran twice in one.
  EXPECT_EQ(probe->counter, backend->frames) << "the handler ran in every frame";
  EXPECT_NEAR(app->Time(), 0.5, 1e-9);
}

TEST_F(LoopTest, ARunningTweenKeepsTheTargetRateAndTheLoopSleepsOnceItEnds) {
  Open(Json::array({{{"id", "panel"}, {"kind", "group"}}}));
  // The fade needs an element of the open scene, so the app has to be started before the loop is.
  app->Start();
  Fade(*app->ActiveScene().Find("panel"), 0, 0.5);
  RunUntil([](double now) { return now >= 3 - 1e-9; }, 3.0);
  ASSERT_GE(backend->waits.size(), 2u);
  // The last wait is left out, as it is the long sleep checked next. Writing i + 1 on the left
  // avoids size() - 1, which would wrap to a huge number for an empty list.
  for (std::size_t i = 0; i + 1 < backend->waits.size(); ++i) EXPECT_NEAR(backend->waits[i], kFrame, 1e-9);
  // The fade ends at about 0.5 s and the hook is due at 3, so the sleep is close to 2.5 s; the
  // bound leaves room for a few frames.
  EXPECT_GT(backend->waits.back(), 2.4) << "asleep from the fade's end to the hook's due moment";
  EXPECT_NEAR(app->Time(), 3, 1e-9);
  EXPECT_FLOAT_EQ(app->ActiveScene().Find("panel")->Alpha(), 0);
}

TEST_F(LoopTest, PicturesInTheMakingKeepTheLoopAskingUntilTheyAreMade) {
  Open(Json::array({{{"id", "panel"}, {"kind", "group"}}}));
  backend->busy = true;
  RunUntil([this](double now) {
    // Runs once, because it clears the busy flag it tests. From then on nothing is pending, and
    // the loop may sleep until 1 s.
    if (now >= 0.25 - 1e-9 && backend->busy) backend->busy = false, backend->picturesMade = true;
    return now >= 1 - 1e-9;
  }, 1.0);
  // While the backend is busy the loop keeps the frame rate, although nothing moves and the hook
  // is not due until 1 s. Only the last wait, after the pictures are made, may be longer.
  for (std::size_t i = 0; i + 1 < backend->waits.size(); ++i) EXPECT_NEAR(backend->waits[i], kFrame, 1e-9);
  EXPECT_EQ(backend->draws, 2) << "the first frame, and the one with the finished pictures";
}

}  // namespace
