/*
 * Turns a float stereo buffer into a WAV file in one pass: a 44-byte header whose sizes are worked
 * out beforehand from the frame count, then left and right samples interleaved as 16-bit integers.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace music {
namespace {

// Shifting the value instead of copying its memory gives the same byte order on any host; 44100 in
// 4 bytes becomes 44 AC 00 00.
void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::int16_t ToSample(float value) {
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

bool WriteWav(const StereoBuffer& buffer, const std::filesystem::path& file) {
  std::error_code error;
  // The error is not checked here because a missing folder makes the open below fail.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  const std::uint32_t channels = 2, bitsPerSample = 16;
  // The left channel sets the length, so the right must hold at least as many samples.
  const std::uint32_t frames = static_cast<std::uint32_t>(buffer.left.size());
  const std::uint32_t blockAlign = channels * bitsPerSample / 8;
  const std::uint32_t dataBytes = frames * blockAlign;

  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  PutLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, channels, 2);
  PutLittleEndian(out, static_cast<std::uint32_t>(buffer.sampleRate), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(buffer.sampleRate) * blockAlign, 4);
  PutLittleEndian(out, blockAlign, 2);
  PutLittleEndian(out, bitsPerSample, 2);
  out.write("data", 4);
  PutLittleEndian(out, dataBytes, 4);
  for (std::uint32_t n = 0; n < frames; ++n) {
    PutLittleEndian(out, static_cast<std::uint16_t>(ToSample(buffer.left[n])), 2);
    PutLittleEndian(out, static_cast<std::uint16_t>(ToSample(buffer.right[n])), 2);
  }
  return static_cast<bool>(out);
}

}  // namespace music
