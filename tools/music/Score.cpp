// Reading a score: line commands, section bodies, tokens, and the song's expansion into events.
//
//   Tokenise        splits a line, keeping a bracketed chord as one token
//   ParsePitch      note names to MIDI numbers
//   ScoreReader     the line-by-line reader with its checks
#include "Score.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace music {
namespace {

// Splits on blanks and tabs only outside brackets, so "[C4 E4 G4]/2 r" gives two tokens: the chord
// with its length, and the rest. Runs of blanks give no empty tokens.
std::vector<std::string> Tokenise(const std::string& line) {
  std::vector<std::string> tokens;
  std::string current;
  int depth = 0;
  for (char c : line) {
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if ((c == ' ' || c == '\t') && depth == 0) {
      if (!current.empty()) tokens.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

// "#" opens a comment at the start of a line or after a blank; inside a note it is a sharp.
void StripComment(std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      line.erase(i);
      return;
    }
}

const std::map<std::string, Drum>& Drums() {
  static const std::map<std::string, Drum> drums = {{"kick", Drum::Kick}, {"snare", Drum::Snare},
                                                    {"hat", Drum::Hat},   {"openhat", Drum::OpenHat},
                                                    {"clap", Drum::Clap}, {"shaker", Drum::Shaker}};
  return drums;
}

// One section's lines, per instrument, before the song places them.
struct Section {
  std::map<int, std::vector<Event>> events;  // by instrument index, starts relative to the section
  // Beats filled so far by each instrument; a further line for the same instrument goes on from
  // there.
  std::map<int, double> lengths;
};

// Holds the state of one pass over one score: while currentSection is set, lines are notes rather
// than commands. Read moves the finished score out, so a reader serves a single text.
class ScoreReader {
 public:
  explicit ScoreReader(std::string sourceName) : sourceName(std::move(sourceName)) {}

  Score Read(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      ++lineNumber;
      StripComment(line);
      auto tokens = Tokenise(line);
      if (tokens.empty()) continue;
      if (currentSection) ReadSectionLine(tokens, line);
      else ReadCommand(tokens);
    }
    // These two faults show only once the text has run out, so they carry the number of its last
    // line.
    if (currentSection) Fail("section " + currentSectionName + " has no \"end\"");
    if (score.totalBeats <= 0) Fail("the score has no \"song\" line");
    return std::move(score);
  }

 private:
  // Never returns, so functions that yield a value can end in it without a return of their own.
  [[noreturn]] void Fail(const std::string& what) const {
    throw ScoreError(sourceName + ":" + std::to_string(lineNumber) + ": " + what);
  }

  double Number(const std::vector<std::string>& tokens, std::size_t index) const {
    if (index >= tokens.size()) Fail("a number is missing after \"" + tokens[index - 1] + "\"");
    try {
      std::size_t used = 0;
      double value = std::stod(tokens[index], &used);
      // std::stod stops at the first character it can't use: "4x" reads as 4 with one of two
      // characters used. The throw lands in the catch below and gives the same message as text
      // that is no number at all.
      if (used != tokens[index].size()) throw std::invalid_argument("trailing");
      return value;
    } catch (const std::exception&) {
      Fail("not a number: " + tokens[index]);
    }
  }

  void ReadCommand(const std::vector<std::string>& tokens) {
    const std::string& command = tokens[0];
    if (command == "tempo") {
      score.tempo = Number(tokens, 1);
      if (score.tempo <= 0) Fail("the tempo must be positive");
    } else if (command == "meter") {
      score.meter = static_cast<int>(Number(tokens, 1));
      if (score.meter <= 0) Fail("the meter must be positive");
    } else if (command == "instrument") {
      ReadInstrument(tokens);
    } else if (command == "section") {
      if (tokens.size() != 2) Fail("a section needs one name");
      if (sections.count(tokens[1])) Fail("section " + tokens[1] + " is defined twice");
      currentSectionName = tokens[1];
      // A std::map keeps its elements in place, so the pointer stays good while the section's
      // lines are read. Setting it switches Read to section lines until CloseSection clears it.
      currentSection = &sections[tokens[1]];
    } else if (command == "song") {
      ReadSong(tokens);
    } else {
      Fail("unknown command: " + command);
    }
  }

  void ReadInstrument(const std::vector<std::string>& tokens) {
    if (tokens.size() < 2) Fail("an instrument needs a name");
    Instrument instrument;
    instrument.name = tokens[1];
    for (const auto& known : score.instruments)
      if (known.name == instrument.name) Fail("instrument " + instrument.name + " is defined twice");
    // Set by "program" or "kit". The default program 0 is valid in itself, so it can't show that
    // neither was given.
    bool sounds = false;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      const std::string& key = tokens[i];
      if (key == "program") {
        const double program = Number(tokens, ++i);
        if (program < 0 || program > 127 || program != static_cast<int>(program)) Fail("a program is 0 to 127");
        instrument.program = static_cast<int>(program);
        sounds = true;
      } else if (key == "kit") {
        instrument.kit = sounds = true;
      } else if (key == "volume") instrument.volume = Number(tokens, ++i);
      else if (key == "pan") instrument.pan = Number(tokens, ++i);
      else if (key == "gate") instrument.gate = Number(tokens, ++i);
      else Fail("unknown instrument setting: " + key);
    }
    if (!sounds) Fail("instrument " + instrument.name + " needs a \"program\" or \"kit\"");
    if (instrument.volume < 0 || instrument.volume > 1) Fail("a volume is 0 to 1");
    if (instrument.pan < -1 || instrument.pan > 1) Fail("a pan is -1 to 1");
    if (instrument.gate <= 0 || instrument.gate > 1) Fail("a gate is above 0, at most 1");
    score.instruments.push_back(std::move(instrument));
    // Keeps score.events as long as score.instruments, so that one index serves both.
    score.events.emplace_back();
  }

  // Finds only instruments declared so far, so a section has to come after the instruments it
  // uses.
  int InstrumentIndex(const std::string& name) const {
    for (std::size_t i = 0; i < score.instruments.size(); ++i)
      if (score.instruments[i].name == name) return static_cast<int>(i);
    Fail("unknown instrument: " + name);
  }

  void ReadSectionLine(const std::vector<std::string>& tokens, const std::string& line) {
    if (tokens.size() == 1 && tokens[0] == "end") {
      CloseSection();
      return;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos) Fail("expected \"instrument: notes\" or \"end\"");
    auto nameTokens = Tokenise(line.substr(0, colon));
    if (nameTokens.size() != 1) Fail("expected one instrument name before \":\"");
    const int index = InstrumentIndex(nameTokens[0]);
    const bool kit = score.instruments[index].kit;

    double& position = currentSection->lengths[index];
    // The length carries over from the instrument's previous line in this section; with none yet,
    // the map yields 0 and one beat is used.
    double length = lastLength[index] > 0 ? lastLength[index] : 1;
    // Start of the bar under way: with a meter of 4 and position 6, fmod gives 2, so the bar began
    // at beat 4.
    double barStart = position - std::fmod(position, score.meter);
    for (const auto& token : Tokenise(line.substr(colon + 1))) {
      if (token == "|") {
        // "|" closes the bar before it, so the lengths must add up to the meter at that point. The
        // tolerance takes in rounding only: ten lengths of 0.1 pass as one beat, while three of
        // 0.333333 miss it by 1e-6.
        if (std::abs(position - barStart - score.meter) > 1e-9)
          Fail("a bar of " + score.instruments[index].name + " holds " + Format(position - barStart) +
               " beats, not " + std::to_string(score.meter));
        barStart = position;
        continue;
      }
      std::string body = token;
      // A token ending in "]" is a chord without a length, so a slash inside its brackets is not
      // taken for one. "[C4 E4]/2" ends in 2 and is split.
      if (auto slash = token.rfind('/'); slash != std::string::npos && token.back() != ']') {
        body = token.substr(0, slash);
        length = Length(token.substr(slash + 1));
      }
      Event event;
      event.start = position;
      event.length = length;
      // A rest adds no event but still moves the position on.
      if (body != "r") {
        if (kit) event.drum = DrumOf(body);
        else event.pitches = Pitches(body);
        currentSection->events[index].push_back(event);
      }
      position += length;
    }
    lastLength[index] = length;
  }

  double Length(const std::string& text) const {
    try {
      std::size_t used = 0;
      double value = std::stod(text, &used);
      if (used == text.size() && value > 0) return value;
    } catch (const std::exception&) {
    }
    Fail("not a length in beats: " + text);
  }

  static std::string Format(double beats) {
    std::ostringstream out;
    out << beats;
    return out.str();
  }

  Drum DrumOf(const std::string& name) const {
    auto found = Drums().find(name);
    if (found == Drums().end()) Fail("unknown drum: " + name);
    return found->second;
  }

  std::vector<int> Pitches(const std::string& body) const {
    std::vector<int> pitches;
    std::vector<std::string> names;
    if (body.front() == '[') {
      if (body.back() != ']') Fail("a chord must close with \"]\": " + body);
      names = Tokenise(body.substr(1, body.size() - 2));
      if (names.empty()) Fail("an empty chord");
    } else {
      names.push_back(body);
    }
    for (const auto& name : names) {
      int pitch = ParsePitch(name);
      if (pitch < 0) Fail("not a note: " + name);
      pitches.push_back(pitch);
    }
    return pitches;
  }

  // The longest instrument sets the section's length, and the others that have a line must match
  // it. Instruments without a line are not in the map and stay silent for the section.
  void CloseSection() {
    double length = 0;
    for (const auto& [index, beats] : currentSection->lengths) length = std::max(length, beats);
    for (const auto& [index, beats] : currentSection->lengths)
      if (std::abs(beats - length) > 1e-9)
        Fail("in section " + currentSectionName + ", " + score.instruments[index].name + " lasts " + Format(beats) +
             " beats, the section " + Format(length));
    // A length above zero also matters to the song: ReadSong and Read take a totalBeats above zero
    // as the sign that a "song" line was read.
    if (length <= 0) Fail("section " + currentSectionName + " is empty");
    sectionLengths[currentSectionName] = length;
    currentSection = nullptr;
    lastLength.clear();
  }

  // Runs only between sections, so a section it finds has been closed and has its length recorded.
  void ReadSong(const std::vector<std::string>& tokens) {
    if (score.totalBeats > 0) Fail("the score has two \"song\" lines");
    if (tokens.size() < 2) Fail("the song names no section");
    double offset = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      auto found = sections.find(tokens[i]);
      if (found == sections.end()) Fail("unknown section: " + tokens[i]);
      for (const auto& [index, events] : found->second.events)
        for (Event event : events) {
          // Works on a copy, as a section may be played again: in "song A A" with A lasting 8
          // beats, an event at beat 3 lands at 3 and at 11.
          event.start += offset;
          score.events[index].push_back(std::move(event));
        }
      offset += sectionLengths.at(tokens[i]);
    }
    score.totalBeats = offset;
  }

  std::string sourceName;
  int lineNumber = 0;
  Score score;
  std::map<std::string, Section> sections;
  std::map<std::string, double> sectionLengths;
  Section* currentSection = nullptr;
  std::string currentSectionName;
  std::map<int, double> lastLength;
};

}  // namespace

// C4 is 12 * (4 + 1) + 0 = 60. An accidental may cross into the next octave: Cb4 gives 59 and B#4
// gives 72. The lowest result is 11, for Cb0, so -1 can't be mistaken for a note.
int ParsePitch(const std::string& name) {
  static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
  int semitone = steps[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') { ++semitone; ++i; }
  else if (name[i] == 'b') { --semitone; ++i; }
  // The octave is a single digit and must come last. For "C#" the size test already fails, before
  // name[i] is looked at.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return -1;
  return 12 * (name[i] - '0' + 1) + semitone;
}

Score ParseScore(const std::string& text, const std::string& sourceName) {
  return ScoreReader(sourceName).Read(text);
}

Score LoadScore(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ScoreError(file.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseScore(text.str(), file.string());
}

}  // namespace music
