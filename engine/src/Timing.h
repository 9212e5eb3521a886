#pragma once
// Waits, delayed calls and tweens end at the first frame whose clock reaches their end. The clock
// is a sum of frame lengths such as 1/60 s, so "reaches" allows for the rounding of that sum.
namespace engine {
inline constexpr double timeTolerance = 1e-9;
}  // namespace engine
