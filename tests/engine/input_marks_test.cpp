// The marks the app keeps for the painter: a button or toggle is held while the pointer that went
// down on it stays down over it, or while the key that clicked it stays down; the input field
// that the typing goes to is marked as such. One mechanism for every screen.
#include <gtest/gtest.h>

#include "EngineTesting.h"

namespace {

using namespace engine;
using engine_testing::Json;

using engine_testing::kFrame;

// Runs the marks against one small scene: each test feeds the backend pointer, key or click input,
// runs frames so that the app takes it in, then reads the marks off the elements.
class InputMarksTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A rect is the centre and then the size, so "ok" spans x -100 to 100 and y 150 to 250. The
    // rects don't overlap, so a point meets one control at most.
    MakeApp({{"scene", Json::parse(R"([
      {"id": "ok", "kind": "button", "rect": [0, 200, 200, 100], "keys": ["return"],
       "children": [{"id": "ok.text", "kind": "text", "text": "OK"}]},
      {"id": "off", "kind": "button", "rect": [0, 0, 200, 100], "enabled": false},
      {"id": "sound", "kind": "toggle", "rect": [0, -200, 100, 100]},
      {"id": "login", "kind": "input", "rect": [0, -400, 400, 80]},
      {"id": "name", "kind": "input", "rect": [0, -500, 400, 80]}
    ])")}});
    app->Start();
  }
  // The id must exist in the scene. The lookup is made in the scene active at the call, so after a
  // scene change it gives the new element.
  Element& Find(const std::string& id) { return *app->ActiveScene().Find(id); }
  // The pointer at a layout point, its left button held or not, for the next frame.
  void Pointer(Vec2 at, bool held) {
    backend->next.pointer = PointerState{at, held, false};
    Frames(1, kFrame);
  }
};

TEST_F(InputMarksTest, APointerHoldsWhatItWentDownOnWhileItStaysOverIt) {
  struct Step {
    const char* what;
    Vec2 at;
    bool down;
    const char* heldId;  // null: nothing held
  };
  // The rows run in order on one app, and each starts from the pointer state that the row before
  // left. A press begun at (300, 500) belongs to no control, so sliding onto "ok" holds nothing
  // until a release and a new press.
  const Step steps[] = {
      {"over the button, up", {0, 200}, false, nullptr},
      {"goes down on it", {0, 200}, true, "ok"},
      {"moves within it", {80, 220}, true, "ok"},
      {"slides off it", {0, 400}, true, nullptr},
      {"comes back over it", {0, 210}, true, "ok"},
      {"lets go", {0, 210}, false, nullptr},
      {"goes down beside it and slides over it", {300, 500}, true, nullptr},
      {"over it, still held from beside", {0, 200}, true, nullptr},
      {"lets go", {0, 200}, false, nullptr},
      {"goes down on the disabled button", {0, 0}, true, nullptr},
      {"lets go", {0, 0}, false, nullptr},
      {"goes down on the toggle", {0, -200}, true, "sound"},
      {"lets go", {0, -200}, false, nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Pointer(step.at, step.down);
    // Checking all three ids shows that nothing else is held as well. The null test comes first
    // because a std::string can't be built from a null pointer.
    for (const char* id : {"ok", "off", "sound"})
      EXPECT_EQ(Find(id).IsHeld(), step.heldId && std::string(step.heldId) == id) << id;
  }
}

TEST_F(InputMarksTest, AKeyHoldsWhatItClickedUntilItGoesUp) {
  backend->next.keys = {"return"};
  Frames(1, kFrame);
  EXPECT_TRUE(Find("ok").IsHeld());
  // No release is sent in these frames, so the mark must outlast the frame that brought the press.
  Frames(5, kFrame);
  EXPECT_TRUE(Find("ok").IsHeld()) << "while the key stays down";
  Json state;
  Find("ok").DescribeState(state);
  EXPECT_EQ(state["held"], true) << "the console sees it";
  backend->next.keysUp = {"return"};
  Frames(1, kFrame);
  EXPECT_FALSE(Find("ok").IsHeld());
}

TEST_F(InputMarksTest, AHeldButtonLetsGoWhenItCanNoLongerBeClicked) {
  struct Case {
    const char* what;
    std::function<void(Button&)> change;
  };
  const Case cases[] = {
      {"turned off", [](Button& b) { b.SetEnabled(false); }},
      {"hidden", [](Button& b) { b.SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& ok = static_cast<Button&>(Find("ok"));
    // Both cases share one button, so these two calls undo the change made by the case before.
    ok.SetEnabled(true);
    ok.SetActive(true);
    backend->next.keys = {"return"};
    Frames(1, kFrame);
    // Without a hold here, the check after the change would pass without proving anything.
    ASSERT_TRUE(ok.IsHeld());
    c.change(ok);
    Frames(1, kFrame);
    EXPECT_FALSE(ok.IsHeld());
    // The key is still down when the hold ends, so it is released here to let the next case begin
    // with a fresh press.
    backend->next.keysUp = {"return"};
    Frames(1, kFrame);
  }
}

TEST_F(InputMarksTest, TheFieldThatTheTypingGoesToIsMarkedAndOnlyThatOne) {
  auto& login = static_cast<InputField&>(Find("login"));
  auto& name = static_cast<InputField&>(Find("name"));
  EXPECT_FALSE(login.HasTypingFocus());
  // This point is the centre of "login", which spans y -440 to -360; "name" spans -540 to -460.
  backend->next.clicks = {{0, -400}};
  Frames(1, kFrame);
  EXPECT_TRUE(login.HasTypingFocus());
  EXPECT_FALSE(name.HasTypingFocus());
  Json state;
  login.DescribeState(state);
  EXPECT_EQ(state["focused"], true);
  backend->next.clicks = {{0, -500}};
  Frames(1, kFrame);
  EXPECT_FALSE(login.HasTypingFocus());
  EXPECT_TRUE(name.HasTypingFocus());
  backend->next.clicks = {{300, 600}};  // nowhere: the typing goes nowhere
  Frames(1, kFrame);
  EXPECT_FALSE(name.HasTypingFocus());
}

TEST_F(InputMarksTest, ASceneChangeDropsEveryMark) {
  backend->next.clicks = {{0, -400}};
  Frames(1, kFrame);
  Pointer({0, 200}, true);
  // The same layout is opened again while the pointer is still down over "ok", so the new button
  // lies under a press that it must not inherit.
  app->OpenScene("scene");
  Frames(1, kFrame);
  EXPECT_FALSE(Find("ok").IsHeld()) << "the new scene's button was never pressed";
  EXPECT_FALSE(static_cast<InputField&>(Find("login")).HasTypingFocus());
}

}  // namespace
