#pragma once
// Renders a score into a stereo loop: every note is synthesised into its instrument's track,
// tails that run past the end wrap round to the start so the loop joins without a seam, each
// track gets its echo and pan, and the mix is brought to a fixed peak.
#include <vector>

#include "Score.h"

namespace music {

struct StereoBuffer {
  int sampleRate = 44100;
  std::vector<float> left, right;
};

StereoBuffer Render(const Score& score, int sampleRate);

}  // namespace music
