#include "engine/Easing.h"

namespace engine {

float Linear(float t) { return t; }

float EaseOutQuad(float t) { return 1 - (1 - t) * (1 - t); }

// Four falling arcs, each lower than the one before, landing at 1.
float EaseOutBounce(float t) {
  constexpr float strength = 7.5625f;
  constexpr float span = 2.75f;
  if (t < 1 / span) return strength * t * t;
  if (t < 2 / span) {
    t -= 1.5f / span;
    return strength * t * t + 0.75f;
  }
  if (t < 2.5f / span) {
    t -= 2.25f / span;
    return strength * t * t + 0.9375f;
  }
  t -= 2.625f / span;
  return strength * t * t + 0.984375f;
}

}  // namespace engine
