#pragma once
// Where the 720 x 1280 layout sits in the window's pixels: as large as fits, keeping its
// aspect, centred, with bars on the two other sides.
#include <SDL.h>

#include <algorithm>

#include "engine/Element.h"

namespace engine::sdl {

constexpr float kLayoutWidth = 720;
constexpr float kLayoutHeight = 1280;

struct Viewport {
  float scale = 1;  // pixels per layout unit
  float left = 0;   // pixels from the window's left edge to the layout's
  float top = 0;

  static Viewport Fit(int pixelWidth, int pixelHeight) {
    Viewport v;
    v.scale = std::min(pixelWidth / kLayoutWidth, pixelHeight / kLayoutHeight);
    v.left = (pixelWidth - kLayoutWidth * v.scale) / 2;
    v.top = (pixelHeight - kLayoutHeight * v.scale) / 2;
    return v;
  }

  // Layout units (origin at the centre, y up) to pixels (origin top left, y down).
  SDL_FPoint ToPixels(Vec2 p) const {
    return {left + (p.x + kLayoutWidth / 2) * scale, top + (kLayoutHeight / 2 - p.y) * scale};
  }
  Vec2 ToLayout(float x, float y) const {
    return {(x - left) / scale - kLayoutWidth / 2, kLayoutHeight / 2 - (y - top) / scale};
  }
};

// Whether a point lies on the layout rather than on the bars beside it.
inline bool InLayout(Vec2 p) {
  return p.x >= -kLayoutWidth / 2 && p.x <= kLayoutWidth / 2 && p.y >= -kLayoutHeight / 2 && p.y <= kLayoutHeight / 2;
}

}  // namespace engine::sdl
