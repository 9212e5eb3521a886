#include "EventReader.h"

#include <cmath>
#include <string>

#include "Viewport.h"
#include "engine/Keys.h"

namespace engine::sdl {
namespace {

// How far a press may wander, in layout units, and still be a click (a finger is not still).
constexpr float kClickSlop = 12;
// Layout units that one notch of the wheel scrolls.
constexpr float kWheelStep = 60;

// The key's name (engine/Keys.h), the keypad's keys as the main ones; empty for other keys.
std::string KeyName(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
  switch (key) {
    case SDLK_KP_0: return "0";
    case SDLK_SPACE: return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    default: return "";
  }
}

}  // namespace

void EventReader::Read(FrameInput& input, const ToLayout& toLayout) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    input.redraw = true;
    switch (event.type) {
      case SDL_QUIT:
        input.closeWindow = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) input.closeWindow = true;
        windowChanged = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        windowChanged = true;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) input.backKey = true;
        if (key == SDLK_BACKSPACE) ++input.backspaces;
        // A held key repeats only as an arrow: a held space is one press of the buzzer.
        std::string name = KeyName(key);
        if (!name.empty() && (!event.key.repeat || ArrowDirection(name))) input.keys.push_back(std::move(name));
        break;
      }
      case SDL_KEYUP: {
        std::string name = KeyName(event.key.keysym.sym);
        if (!name.empty()) input.keysUp.push_back(std::move(name));
        break;
      }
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
