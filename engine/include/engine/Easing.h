#pragma once
// Easing curves: plain functions of t in [0, 1] returning the eased progress.
namespace engine {
using Easing = float (*)(float t);
float Linear(float t);
float EaseOutQuad(float t);
float EaseOutBounce(float t);
}  // namespace engine
