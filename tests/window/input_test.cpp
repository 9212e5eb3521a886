// The window's events as a frame's input: clicks in layout units through the letterboxing,
// drags and wheel turns, keys, typed text, closing the window.
#include <cstring>
#include <vector>

#include "WindowTesting.h"

namespace {

using engine::FrameInput;
using engine::Vec2;
using window_testing::WindowTest;

// Each helper fills a zeroed SDL event, addresses it to the backend's window and queues it; the
// test sees the result only through Frame(). The order of the pushes is the order of the player's
// actions, and a Frame() between two pushes puts them into separate frames.
class InputTest : public WindowTest {
 protected:
  // Works on its own copy, so stamping the time leaves the caller's event alone. SDL_PushEvent
  // returns 1 when the event is queued, 0 when a filter drops it and a negative number on failure.
  // The assertion ends only this helper, not the test that called it.
  void Push(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  void Button(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(backend.Window());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    Push(event);
  }
  void Motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(backend.Window());
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
  }
  void Click(int x, int y) {
    Button(SDL_MOUSEBUTTONDOWN, x, y);
    Button(SDL_MOUSEBUTTONUP, x, y);
  }
  void Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(backend.Window());
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    Push(event);
  }
  void Typed(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(backend.Window());
    // The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
    // null-terminated; a longer text is cut.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    Push(event);
  }
  // Starts from a default FrameInput on each call, so a test finds in it only what the backend
  // reports for this frame.
  FrameInput Frame() {
    FrameInput input;
    backend.NewFrame(input);
    return input;
  }
};

// The tolerance is for the division by the letterbox scale, which need not come out exact in
// floating point.
void ExpectPoint(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01) << "x";
  EXPECT_NEAR(actual.y, expected.y, 0.01) << "y";
}

// Layout units have their origin in the middle and y pointing up, so a 720 x 1280 layout spans
// -360 to 360 and -640 to 640, while window points start at the top left with y pointing down.
struct ClickCase {
  int width, height;       // the window
  int x, y;                // where the click falls, in window points
  std::optional<Vec2> at;  // in layout units; none on the bars beside the layout
};

TEST_F(InputTest, ClicksArriveInLayoutUnitsThroughTheLetterboxing) {
  // At 1080 x 960 the scale is 960 / 1280 = 0.75 and the layout is 540 points wide. A click at
  // (342, 405) is thus (342 - 540) / 0.75 = -264 across and (480 - 405) / 0.75 = 100 up. Points
  // right on the layout's edge still count as inside.
  const ClickCase cases[] = {
      {720, 1280, 360, 640, Vec2{0, 0}},
      {720, 1280, 0, 0, Vec2{-360, 640}},
      {720, 1280, 720, 1280, Vec2{360, -640}},
      {720, 1280, 460, 540, Vec2{100, 100}},
      // 1000 x 1280: the layout at full size with 140 points of bar on each side
      {1000, 1280, 500, 640, Vec2{0, 0}},
      {1000, 1280, 140, 0, Vec2{-360, 640}},
      {1000, 1280, 100, 640, std::nullopt},
      {1000, 1280, 900, 640, std::nullopt},
      // 1080 x 960: three quarters of the size, 270 points of bar on each side
      {1080, 960, 540, 480, Vec2{0, 0}},
      {1080, 960, 342, 405, Vec2{-264, 100}},
      {1080, 960, 200, 480, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << ", " << c.y);
    ASSERT_NO_FATAL_FAILURE(Open(c.width, c.height));
    Click(c.x, c.y);
    const FrameInput input = Frame();
    // Fatal, because the next line reads the first click.
    ASSERT_EQ(input.clicks.size(), c.at ? 1u : 0u);
    if (c.at) ExpectPoint(input.clicks[0], *c.at);
    EXPECT_TRUE(input.drags.empty());
  }
}

TEST_F(InputTest, APressThatMovesIsADragFrameByFrameAndNoClick) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Button(SDL_MOUSEBUTTONDOWN, 360, 640);
  Motion(362, 630);  // within the slop of a click: nothing yet
  FrameInput first = Frame();
  EXPECT_TRUE(first.drags.empty());
  EXPECT_TRUE(first.clicks.empty());

  Motion(360, 620);
  Motion(380, 600);
  // The drag starts from the press, not from where it left the slop, so the movement held back in
  // the first frame is not lost: (380, 600) is 20 right of and 40 above (360, 640).
  FrameInput second = Frame();
  ASSERT_EQ(second.drags.size(), 1u) << "the motions of one frame make one drag";
  ExpectPoint(second.drags[0].start, {0, 0});
  ExpectPoint(second.drags[0].from, {0, 0});
  ExpectPoint(second.drags[0].to, {20, 40});

  Motion(400, 580);
  // The release lies 20 points above the last motion, and the drag must end there: 640 - 560 = 80,
  // not 60. It also continues from the point where the previous frame's drag ended.
  Button(SDL_MOUSEBUTTONUP, 400, 560);
  FrameInput third = Frame();
  ASSERT_EQ(third.drags.size(), 1u);
  ExpectPoint(third.drags[0].start, {0, 0});
  ExpectPoint(third.drags[0].from, {20, 40});
  ExpectPoint(third.drags[0].to, {40, 80});
  EXPECT_TRUE(third.clicks.empty());

  // Motion() sets the left-button mask even now, so the release event alone must have ended the
  // drag.
  Motion(500, 500);  // the button is up: moving is no drag
  EXPECT_TRUE(Frame().drags.empty());
}

TEST_F(InputTest, APressThatWandersALittleIsStillAClick) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Button(SDL_MOUSEBUTTONDOWN, 360, 640);
  Motion(365, 636);
  Button(SDL_MOUSEBUTTONUP, 366, 635);
  const FrameInput input = Frame();
  ASSERT_EQ(input.clicks.size(), 1u);
  // The click is reported where the button came up, (366, 635), not at the press or at the motion
  // between them.
  ExpectPoint(input.clicks[0], {6, 5});
  EXPECT_TRUE(input.drags.empty());
}

TEST_F(InputTest, TheWheelScrollsTheContentUnderThePointer) {
  ASSERT_NO_FATAL_FAILURE(Open());
  struct Case {
    float notches;
    float distance;
  };
  // One notch is 60 layout units with the sign turned round: 2 notches give -120.
  const Case cases[] = {{-1, 60}, {2, -120}};  // towards the user moves the content up
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notches);
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SDL_GetWindowID(backend.Window());
    event.wheel.y = static_cast<Sint32>(c.notches);
    event.wheel.preciseY = c.notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = 460;
    event.wheel.mouseY = 240;
    Push(event);
    const FrameInput input = Frame();
    ASSERT_EQ(input.scrolls.size(), 1u);
    ExpectPoint(input.scrolls[0].at, {100, 400});
    EXPECT_FLOAT_EQ(input.scrolls[0].distance, c.distance);
  }
}

TEST_F(InputTest, KeysTextAndClosingTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Typed("Ż");
  Typed("ó");
  Key(SDLK_BACKSPACE);
  Key(SDLK_BACKSPACE);
  Key(SDLK_a);
  FrameInput typing = Frame();
  // Each text event stays a string of its own, in order. Backspaces are only counted and take
  // nothing out of the list, and the key press of a letter adds no text, since text comes from
  // SDL_TEXTINPUT alone.
  EXPECT_EQ(typing.typedText, (std::vector<std::string>{"Ż", "ó"}));
  EXPECT_EQ(typing.backspaces, 2);
  EXPECT_FALSE(typing.backKey);
  EXPECT_FALSE(typing.closeWindow);

  Key(SDLK_ESCAPE);
  FrameInput back = Frame();
  EXPECT_TRUE(back.backKey);
  EXPECT_FALSE(Frame().backKey) << "the Back key goes down once";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_TRUE(Frame().closeWindow);
}

}  // namespace
