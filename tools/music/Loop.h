#pragma once
// A rendered tune made into a loop without a click: cut at the song's end, a bar line, with the
// sound that rings past it folded into the head, where the loop's next pass plays it. And a
// rendered effect, played once: kept up to its end and a short tail that fades out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Score.h"

namespace music {

// Frames of one pass of the song at the sample rate, as the MIDI file times it.
std::size_t LoopFrames(const Score& score, int sampleRate);

// Interleaved samples (channels per frame) cut to loopFrames, the rest added from the start;
// the whole scaled to that peak, so that every tune is as loud and none clips.
std::vector<float> FoldIntoLoop(std::vector<float> rendered, std::size_t loopFrames, int channels, float peak);

// Interleaved samples cut to soundFrames plus tailFrames, the tail faded linearly to silence;
// scaled to that peak.
std::vector<float> CutAsEffect(std::vector<float> rendered, std::size_t soundFrames, std::size_t tailFrames,
                               int channels, float peak);

// 16-bit little-endian samples, rounded and clamped.
std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples);

}  // namespace music
