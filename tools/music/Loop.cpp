/*
 * Turns rendered float samples into 16-bit ones, as a loop or as an effect played once. LoopFrames
 * gives the length in frames, which FoldIntoLoop and CutAsEffect multiply by the channels. Both
 * scale to the peak last, because folding and fading can change the loudest sample.
 */
#include "Loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Midi.h"

namespace music {

std::size_t LoopFrames(const Score& score, int sampleRate) {
  // Takes the MIDI file's whole microseconds, not SecondsPerBeat: at tempo 104 a beat is
  // 576923.08, and the lost fraction adds up over a song.
  const double seconds = score.totalBeats * MicrosecondsPerBeat(score) / 1e6;
  return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

namespace {

void ScaleToPeak(std::vector<float>& samples, float peak) {
  float loudest = 0;
  for (float sample : samples) loudest = std::max(loudest, std::abs(sample));
  // Silence stays as it is; dividing by its zero peak would make NaNs.
  if (loudest > 0)
    for (float& sample : samples) sample *= peak / loudest;
}

}  // namespace

std::vector<float> FoldIntoLoop(std::vector<float> rendered, std::size_t loopFrames, int channels, float peak) {
  // A multiple of the channels, so i % loop keeps each sample in its own channel.
  const std::size_t loop = loopFrames * static_cast<std::size_t>(channels);
  if (rendered.size() < loop) throw std::invalid_argument("the rendering is shorter than one pass of the song");
  std::vector<float> folded(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(loop));
  // A tail longer than the loop wraps round again.
  for (std::size_t i = loop; i < rendered.size(); ++i) folded[i % loop] += rendered[i];
  ScaleToPeak(folded, peak);
  return folded;
}

std::vector<float> CutAsEffect(std::vector<float> rendered, std::size_t soundFrames, std::size_t tailFrames,
                               int channels, float peak) {
  const std::size_t width = static_cast<std::size_t>(channels);
  const std::size_t frames = std::min(rendered.size() / width, soundFrames + tailFrames);
  if (frames < soundFrames) throw std::invalid_argument("the rendering is shorter than the effect");
  rendered.resize(frames * width);
  for (std::size_t frame = soundFrames; frame < frames; ++frame) {
    // With tailFrames 4 the gains are 0.75, 0.5, 0.25 and 0.
    const float left = 1.0f - static_cast<float>(frame - soundFrames + 1) / static_cast<float>(tailFrames);
    for (std::size_t c = 0; c < width; ++c) rendered[frame * width + c] *= std::max(left, 0.0f);
  }
  ScaleToPeak(rendered, peak);
  return rendered;
}

std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  });
  return pcm;
}

}  // namespace music
