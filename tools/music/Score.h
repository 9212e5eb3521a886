#pragma once
// A score kept as text, read into instruments and timed events.
//
//   tempo 104                      beats per minute
//   meter 4                        beats per bar; "|" in a line checks the bar is full
//   instrument lead wave triangle volume 0.3 pan -0.2 attack 0.01 release 0.2 ...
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

enum class Wave { Sine, Triangle, Square, Saw, Organ, Fm, Pluck, Kit };
enum class Drum { Kick, Snare, Hat, OpenHat, Clap, Shaker };

struct Instrument {
  std::string name;
  Wave wave = Wave::Sine;
  double volume = 0.3;
  double pan = 0;          // -1 left .. 1 right
  double attack = 0.01;    // seconds
  double decay = 0.1;      // seconds
  double sustain = 0.7;    // level 0..1
  double release = 0.1;    // seconds
  double gate = 0.9;       // share of the note's length that it is held
  double detuneCents = 0;  // a second, detuned oscillator for width
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
  double cutoff = 0;       // low-pass corner in Hz; 0: open
  double fmRatio = 1, fmIndex = 0;
  double echoBeats = 0, echoFeedback = 0, echoMix = 0;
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
