#pragma once
// A score kept as text, read into instruments and timed events.
//
//   tempo 104                      beats per minute
//   meter 4                        beats per bar; "|" in a line checks the bar is full
//   instrument lead program 73 volume 0.8 pan -0.2 gate 0.9
//                                  a General MIDI program (0 to 127), or "kit" for the drums
//   section A                      a block of lines "instrument: tokens", closed by "end"
//     lead: E5/1 G5/0.5 E5 | [C4 E4 G4]/2 r/2 |
//   end
//   song A A B A                   the order of the sections; the song loops as a whole
//   # a comment                    from a "#" at the start of a line or after a blank
//
// A token is a note (C4, F#3, Bb5), a chord in brackets, a rest "r" or, on a drum kit, a drum
// (kick, snare, hat, openhat, clap, shaker); "/D" gives its length in beats, which carries on to
// the following tokens of the line until another is given.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace music {

// The drums by their General MIDI key numbers.
enum class Drum { Kick = 36, Snare = 38, Clap = 39, Hat = 42, OpenHat = 46, Shaker = 82 };

struct Instrument {
  std::string name;
  int program = 0;     // General MIDI program, 0 to 127
  bool kit = false;    // the drums, on their own channel
  double volume = 0.8;  // 0..1, the notes' velocity
  double pan = 0;       // -1 left .. 1 right; the kits share the drum channel's, in the middle
  double gate = 0.9;    // share of the note's length that it is held
};

struct Event {
  double start = 0;   // beats from the song's start
  double length = 0;  // beats
  std::vector<int> pitches;  // MIDI note numbers; empty for a drum
  Drum drum = Drum::Kick;
};

struct Score {
  double tempo = 120;
  int meter = 4;
  double totalBeats = 0;
  std::vector<Instrument> instruments;
  std::vector<std::vector<Event>> events;  // per instrument

  double SecondsPerBeat() const { return 60.0 / tempo; }
};

// A mistake in a score, with its file and line.
class ScoreError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

Score ParseScore(const std::string& text, const std::string& sourceName);
Score LoadScore(const std::filesystem::path& file);

// MIDI number of a note name such as "C4" (60), "F#3", "Bb5"; -1 when it is not one.
int ParsePitch(const std::string& name);

}  // namespace music
