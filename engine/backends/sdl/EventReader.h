#pragma once
// Turns the window's events into a frame's input: a press released without moving far is a
// click, a press that moves further is a drag; the wheel scrolls; keys go by name, Escape is the
// Back key; the pointer's place and held buttons are handed on every frame.
#include <SDL.h>

#include <functional>
#include <utility>

#include "engine/Backend.h"

namespace engine::sdl {

class EventReader {
 public:
  // Window points to layout units (points on the bars beside the layout map outside it).
  using ToLayout = std::function<Vec2(float x, float y)>;

  // Reads every waiting event into input.
  void Read(FrameInput& input, const ToLayout& toLayout);
  // Whether the window was shown, uncovered or resized, or the renderer lost its textures,
  // since the last call: what was on screen must be drawn whole.
  bool TakeWindowChange() { return std::exchange(windowChanged, false); }

 private:
  void Hold(Uint8 button, bool held);
  void Press(Vec2 at);
  void Move(Vec2 to);
  void Release(Vec2 at, FrameInput& input);
  void FlushDrag(FrameInput& input);

  bool windowChanged = true;
  bool down = false;
  bool dragging = false;
  bool leftHeld = false, rightHeld = false;
  Vec2 downAt, dragFrom, pointer;
};

}  // namespace engine::sdl
