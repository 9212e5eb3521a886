/*
 * Builds a MIDI file in memory from a score. MidiFile gives each instrument a channel, turns its
 * events into messages at absolute ticks and hands them to Track, which sorts them and encodes the
 * gaps between them. The tracks are all given the same end tick, tail included. The tempo is
 * rounded to whole microseconds in one function, which LoopFrames uses too, so that file and loop
 * agree on the time.
 */
#include "Midi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace music {
namespace {

constexpr int kDrumChannel = 9;

struct MidiEvent {
  long tick;
  int order;  // at one tick: note-offs before settings before note-ons
  std::vector<std::uint8_t> bytes;
};

void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Seven bits to a byte, highest group first, with the top bit set on all but the last: 480 = 3 *
// 128 + 96 becomes 83 60 in hex.
void PutVariableLength(std::string& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value);
  for (int i = count - 1; i >= 0; --i) out += static_cast<char>(groups[i] | (i ? 0x80 : 0));
}

long Ticks(double beats) { return std::lround(beats * kTicksPerBeat); }

std::string Track(std::vector<MidiEvent> events, long endTick) {
  // The order within a tick releases a key before it is struck again; the other way round, the old
  // note's end would cut off the new note.
  std::stable_sort(events.begin(), events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
  std::string body;
  long now = 0;
  for (const MidiEvent& event : events) {
    PutVariableLength(body, static_cast<std::uint32_t>(event.tick - now));
    body.append(event.bytes.begin(), event.bytes.end());
    now = event.tick;
  }
  PutVariableLength(body, static_cast<std::uint32_t>(std::max(0L, endTick - now)));
  body += "\xFF\x2F";
  // Appended by itself, since a string literal would end at its first zero byte.
  body += '\0';
  std::string track = "MTrk";
  PutBigEndian(track, static_cast<std::uint32_t>(body.size()), 4);
  return track + body;
}

std::uint8_t Level(double share) { return static_cast<std::uint8_t>(std::lround(std::clamp(share, 0.0, 1.0) * 127)); }

}  // namespace

int MicrosecondsPerBeat(const Score& score) { return static_cast<int>(std::lround(60e6 / score.tempo)); }

std::string MidiFile(const Score& score, double tailBeats) {
  std::vector<int> channels;
  for (int next = 0; const Instrument& instrument : score.instruments) {
    if (instrument.kit) {
      channels.push_back(kDrumChannel);
      continue;
    }
    // Steps over the drum channel: the tenth melodic instrument gets channel 10, counted from 0.
    if (next == kDrumChannel) ++next;
    if (next > 15) throw std::invalid_argument("more melodic instruments than MIDI channels");
    channels.push_back(next++);
  }
  const long endTick = Ticks(score.totalBeats + tailBeats);

  std::string file = "MThd";
  PutBigEndian(file, 6, 4);
  PutBigEndian(file, 1, 2);
  PutBigEndian(file, static_cast<std::uint32_t>(score.instruments.size() + 1), 2);
  PutBigEndian(file, kTicksPerBeat, 2);

  // 104 beats per minute give 576923, written below as three bytes.
  const auto us = static_cast<std::uint32_t>(MicrosecondsPerBeat(score));
  file += Track({{0, 0, {0xFF, 0x51, 0x03, std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)}}}, endTick);

  for (std::size_t i = 0; i < score.instruments.size(); ++i) {
    const Instrument& instrument = score.instruments[i];
    const auto channel = static_cast<std::uint8_t>(channels[i]);
    // The kits share the drum channel, so volume rides on each note's velocity and only the
    // melodic channels take a program and a place left to right.
    std::vector<MidiEvent> events;
    if (!instrument.kit) {
      events.push_back({0, 1, {std::uint8_t(0xC0 | channel), std::uint8_t(instrument.program)}});
      // Pan -1 .. 1 becomes 0 .. 127, with the middle at 64.
      events.push_back({0, 1, {std::uint8_t(0xB0 | channel), 10, Level((instrument.pan + 1) / 2)}});
    }
    for (const Event& event : score.events[i]) {
      std::vector<int> keys = event.pitches;
      if (instrument.kit) keys = {static_cast<int>(event.drum)};
      // The note-off comes at least one tick later, as one at the same tick would sort before its
      // own note-on.
      const long on = Ticks(event.start);
      // A drum is struck, not held: its note ends at once, the kit lets it ring.
      const long off = instrument.kit ? on + 1 : std::max(on + 1, Ticks(event.start + event.length * instrument.gate));
      for (int key : keys) {
        events.push_back({on, 2, {std::uint8_t(0x90 | channel), std::uint8_t(key), Level(instrument.volume)}});
        events.push_back({off, 0, {std::uint8_t(0x80 | channel), std::uint8_t(key), 0}});
      }
    }
    file += Track(std::move(events), endTick);
  }
  return file;
}

}  // namespace music
