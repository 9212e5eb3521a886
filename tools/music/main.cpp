// music_synth SCORE.txt OUT.wav: renders a looping tune from its score.
#include <iostream>

#include "Score.h"
#include "Synth.h"
#include "Wav.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: music_synth SCORE.txt OUT.wav\n";
    return 2;
  }
  try {
    const music::Score score = music::LoadScore(argv[1]);
    const music::StereoBuffer buffer = music::Render(score, 44100);
    if (!music::WriteWav(buffer, argv[2])) {
      std::cerr << "music_synth: cannot write " << argv[2] << "\n";
      return 1;
    }
  } catch (const music::ScoreError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
