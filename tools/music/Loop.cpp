/*
 * Turns a rendering that runs past the song's end into one normalised pass, then into 16-bit
 * samples. The pass is timed by the rounded tempo that the MIDI file states, so the cut falls
 * where that file puts the song's end.
 */
#include "Loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Midi.h"

namespace music {

std::size_t LoopFrames(const Score& score, int sampleRate) {
  const double seconds = score.totalBeats * MicrosecondsPerBeat(score) / 1e6;
  return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

std::vector<float> FoldIntoLoop(std::vector<float> rendered, std::size_t loopFrames, int channels, float peak) {
  // Counted in samples. As a multiple of the channel count, it lets i % loop keep each channel on
  // its own side.
  const std::size_t loop = loopFrames * static_cast<std::size_t>(channels);
  if (rendered.size() < loop) throw std::invalid_argument("the rendering is shorter than one pass of the song");
  std::vector<float> folded(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(loop));
  // A tail longer than the loop wraps round again.
  for (std::size_t i = loop; i < rendered.size(); ++i) folded[i % loop] += rendered[i];
  // Silence has no peak to scale by and is left as it is.
  float loudest = 0;
  for (float sample : folded) loudest = std::max(loudest, std::abs(sample));
  if (loudest > 0)
    for (float& sample : folded) sample *= peak / loudest;
  return folded;
}

std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  });
  return pcm;
}

}  // namespace music
