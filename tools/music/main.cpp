// music_score: the build's steps from a score kept as text to a looping tune.
//   music_score midi SCORE.txt OUT.mid              the score for a General MIDI synthesiser
//   music_score loop SCORE.txt RENDERED.f32 OUT.s16  its stereo 44.1 kHz rendering (raw 32-bit
//                                                   floats) made into a click-free loop (raw
//                                                   16-bit samples, for the Ogg Vorbis encoder)
//   music_score effect SCORE.txt RENDERED.f32 OUT.s16
//                                                   the same rendering cut as an effect played
//                                                   once: its sound and a short faded tail
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Loop.h"
#include "Midi.h"
#include "Score.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// Bars of sound past the song's end that the rendering keeps (the reverb's and notes' tails).
constexpr double kTailBars = 2;
// The loudest sample after folding: a little headroom below full scale.
constexpr float kPeak = 0.89f;
// What an effect keeps past its last note: enough for the note to ring out, then silence.
constexpr double kEffectTailSeconds = 0.25;

bool Write(const std::string& file, const char* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary);
  return out.write(data, static_cast<std::streamsize>(size)) && out.flush();
}

int Fail(const std::string& what) {
  std::cerr << "music_score: " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool midi = args.size() == 3 && args[0] == "midi";
  const bool loop = args.size() == 4 && args[0] == "loop", effect = args.size() == 4 && args[0] == "effect";
  if (!midi && !loop && !effect) {
    std::cerr << "usage: music_score midi SCORE.txt OUT.mid\n"
                 "       music_score loop SCORE.txt RENDERED.f32 OUT.s16\n"
                 "       music_score effect SCORE.txt RENDERED.f32 OUT.s16\n";
    return 2;
  }
  try {
    const music::Score score = music::LoadScore(args[1]);
    if (midi) {
      const std::string file = music::MidiFile(score, kTailBars * score.meter);
      return Write(args[2], file.data(), file.size()) ? 0 : Fail("cannot write " + args[2]);
    }
    std::ifstream in(args[2], std::ios::binary);
    if (!in) return Fail("cannot read " + args[2]);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> rendered(bytes.size() / sizeof(float));
    std::copy(bytes.data(), bytes.data() + rendered.size() * sizeof(float), reinterpret_cast<char*>(rendered.data()));
    const std::size_t frames = music::LoopFrames(score, kSampleRate);
    const auto tail = static_cast<std::size_t>(kEffectTailSeconds * kSampleRate);
    const auto pcm = music::ToPcm16(effect ? music::CutAsEffect(std::move(rendered), frames, tail, kChannels, kPeak)
                                           : music::FoldIntoLoop(std::move(rendered), frames, kChannels, kPeak));
    return Write(args[3], reinterpret_cast<const char*>(pcm.data()), pcm.size() * sizeof(std::int16_t))
               ? 0
               : Fail("cannot write " + args[3]);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}
