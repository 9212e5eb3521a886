#pragma once
// 16-bit PCM WAV files.
#include <filesystem>

#include "Synth.h"

namespace music {

// Writes the buffer, making the folder when needed; false when the file cannot be written.
bool WriteWav(const StereoBuffer& buffer, const std::filesystem::path& file);

}  // namespace music
