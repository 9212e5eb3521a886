#include "EventReader.h"

#include <cmath>

#include "Viewport.h"

namespace engine::sdl {
namespace {

// How far a press may wander, in layout units, and still be a click (a finger is not still).
constexpr float kClickSlop = 12;
// Layout units that one notch of the wheel scrolls.
constexpr float kWheelStep = 60;

}  // namespace

void EventReader::Read(FrameInput& input, const ToLayout& toLayout) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        input.closeWindow = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) input.closeWindow = true;
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) input.backKey = true;
        if (event.key.keysym.sym == SDLK_BACKSPACE) ++input.backspaces;
        break;
      case SDL_TEXTINPUT:
        input.typedText.emplace_back(event.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
        Hold(event.button.button, true);
        if (event.button.button == SDL_BUTTON_LEFT) Press(toLayout(event.button.x, event.button.y));
        break;
      case SDL_MOUSEMOTION:
        Move(toLayout(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        Hold(event.button.button, false);
        if (event.button.button == SDL_BUTTON_LEFT) Release(toLayout(event.button.x, event.button.y), input);
        break;
      case SDL_MOUSEWHEEL: {
        float notches = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        Vec2 at = toLayout(event.wheel.mouseX, event.wheel.mouseY);
        if (notches != 0 && InLayout(at)) input.scrolls.push_back({at, -notches * kWheelStep});
        break;
      }
      default:
        break;
    }
  }
  FlushDrag(input);
  input.pointer = PointerState{pointer, leftHeld, rightHeld};
}

void EventReader::Hold(Uint8 button, bool held) {
  if (button == SDL_BUTTON_LEFT) leftHeld = held;
  if (button == SDL_BUTTON_RIGHT) rightHeld = held;
}

void EventReader::Press(Vec2 at) {
  pointer = at;
  down = InLayout(at);  // a press on the bars beside the layout goes nowhere
  dragging = false;
  downAt = at;
}

void EventReader::Move(Vec2 to) {
  pointer = to;
  if (!down || dragging) return;
  if (std::hypot(to.x - downAt.x, to.y - downAt.y) > kClickSlop) {
    dragging = true;
    dragFrom = downAt;
  }
}

void EventReader::Release(Vec2 at, FrameInput& input) {
  if (!down) return;
  Move(at);
  if (dragging)
    FlushDrag(input);
  else if (InLayout(at))
    input.clicks.push_back(at);
  down = dragging = false;
}

// One drag per frame: from where the pointer was at the last frame to where it is now.
void EventReader::FlushDrag(FrameInput& input) {
  if (!dragging) return;
  if (pointer.x != dragFrom.x || pointer.y != dragFrom.y) input.drags.push_back({downAt, dragFrom, pointer});
  dragFrom = pointer;
}

}  // namespace engine::sdl
