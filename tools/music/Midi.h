#pragma once
// A score as a Standard MIDI File, for a General MIDI synthesiser to render.
#include <string>

#include "Score.h"

namespace music {

// Ticks of a beat in the file.
constexpr int kTicksPerBeat = 480;

// Microseconds of a beat at the score's tempo, as the file states it (a whole number).
int MicrosecondsPerBeat(const Score& score);

// Type 1: a tempo track, then one track per instrument on its own channel (the kits on the
// General MIDI drum channel) with its program and pan; its volume is each note's velocity. Every track ends tailBeats after
// the song, so that the sound ringing past the loop's end is rendered too.
std::string MidiFile(const Score& score, double tailBeats);

}  // namespace music
