// The music's build steps: the score read with its General MIDI instruments, the MIDI file made
// from it, the rendering folded into a click-free loop, and the clips the app plays as Ogg
// Vorbis, found by the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Loop.h"
#include "Midi.h"
#include "Score.h"
#include "engine/Resources.h"

namespace {

// One bar at 120 beats a minute: a held chord and a kick.
const char* kScore = R"(tempo 120
meter 4
instrument keys program 4 volume 0.5 pan -1 gate 0.5
instrument drums kit volume 1
section A
keys: [C4 E4]/4 |
drums: kick/1 r/3 |
end
song A A
)";

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

TEST(MusicScore, InstrumentsAreGeneralMidiProgramsOrTheKit) {
  const music::Score score = music::ParseScore(kScore, "test");
  ASSERT_EQ(score.instruments.size(), 2u);
  EXPECT_EQ(score.instruments[0].program, 4);
  EXPECT_TRUE(score.instruments[1].kit);
  EXPECT_EQ(score.totalBeats, 8);
  const std::pair<const char*, const char*> broken[] = {
      {"instrument lead wave triangle", "unknown instrument setting: wave"},
      {"instrument lead volume 0.5", "needs a \"program\" or \"kit\""},
      {"instrument lead program 128", "a program is 0 to 127"},
      {"instrument lead program 1 gate 0", "a gate is above 0"},
  };
  for (const auto& [line, message] : broken) {
    try {
      music::ParseScore(std::string("tempo 120\n") + line + "\n", "bad");
      ADD_FAILURE() << line;
    } catch (const music::ScoreError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad:2"), std::string::npos) << e.what();
    }
  }
}

TEST(MusicScore, TheMidiFileHoldsTheTempoProgramsNotesAndTheTail) {
  const music::Score score = music::ParseScore(kScore, "test");
  const std::string file = music::MidiFile(score, 4);
  EXPECT_EQ(file.substr(0, 14), "MThd" + Bytes({0, 0, 0, 6, 0, 1, 0, 3, 480 >> 8, 480 & 0xFF}));
  // 500000 microseconds a beat.
  EXPECT_NE(file.find(Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})), std::string::npos);
  // The keys on channel 0: program 4, hard left; the chord at velocity 64 held half its length.
  EXPECT_NE(file.find(Bytes({0xC0, 4})), std::string::npos);
  EXPECT_NE(file.find(Bytes({0xB0, 10, 0})), std::string::npos);
  EXPECT_NE(file.find(Bytes({0x90, 60, 64})), std::string::npos);
  EXPECT_NE(file.find(Bytes({0x90, 64, 64})), std::string::npos);
  // The kick on the drum channel, key 36, with no program of its own.
  EXPECT_NE(file.find(Bytes({0x99, 36, 127})), std::string::npos);
  EXPECT_EQ(file.find(Bytes({0xC9})), std::string::npos);
  EXPECT_EQ(music::MicrosecondsPerBeat(score), 500000);
  EXPECT_EQ(music::LoopFrames(score, 44100), 4u * 44100u);
}

TEST(MusicLoop, TheTailPastTheEndIsFoldedIntoTheHeadAndTheWholeScaledToThePeak) {
  // Mono, a loop of four frames; the two frames past its end ring on into the next pass.
  const std::vector<float> folded = music::FoldIntoLoop({0.1f, 0.2f, 0.3f, 0.4f, 0.3f, 0.1f}, 4, 1, 0.8f);
  const std::vector<float> expected = {0.4f, 0.3f, 0.3f, 0.4f};
  ASSERT_EQ(folded.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(folded[i], expected[i] * 2) << i;
  EXPECT_THROW(music::FoldIntoLoop({0.1f, 0.2f}, 2, 2, 0.8f), std::invalid_argument);
  EXPECT_EQ(music::ToPcm16({1.5f, -1.0f, 0.5f}), (std::vector<std::int16_t>{32767, -32767, 16384}));
}

TEST(MusicEffect, AnEffectKeepsItsSoundAndAFadedTailScaledToThePeak) {
  // Stereo, two frames of sound, a tail of two frames that fades out; what rings on is dropped.
  const std::vector<float> cut =
      music::CutAsEffect({0.4f, -0.4f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f, 0.3f}, 2, 2, 2, 0.8f);
  const std::vector<float> expected = {0.8f, -0.8f, 0.4f, 0.4f, 0.2f, 0.2f, 0, 0};
  ASSERT_EQ(cut.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(cut[i], expected[i], 1e-6) << i;
  EXPECT_THROW(music::CutAsEffect({0.1f, 0.2f}, 2, 2, 2, 0.8f), std::invalid_argument);
}

// The effects' scores are short: under a second each, the win's fanfare about two.
TEST(MusicEffect, TheEffectsAreShort) {
  const std::filesystem::path scores = TELETURNIEJ_SOURCE_DIR "/tools/music/scores/effects";
  for (const auto& [effect, longest] : std::vector<std::pair<std::string, double>>{
           {"buzzer", 1}, {"right", 1}, {"wrong", 1}, {"tile", 1}, {"stake", 1}, {"countup", 1}, {"win", 2.1}}) {
    const music::Score score = music::LoadScore(scores / (effect + ".txt"));
    EXPECT_LE(static_cast<double>(music::LoopFrames(score, 44100)) / 44100, longest) << effect;
  }
}

TEST(MusicClips, TheAppFindsItsTunesAsOggVorbis) {
  const std::filesystem::path generated = TELETURNIEJ_BINARY_DIR "/generated";
  engine::Resources resources({TELETURNIEJ_SOURCE_DIR "/assets", generated}, TELETURNIEJ_SOURCE_DIR "/assets/fonts/map.json");
  for (const char* tune : {"sounds/menu", "sounds/game", "sounds/effects/buzzer", "sounds/effects/right",
                           "sounds/effects/wrong", "sounds/effects/tile", "sounds/effects/stake",
                           "sounds/effects/win", "sounds/effects/countup"}) {
    auto clip = resources.Audio(tune);
    ASSERT_TRUE(clip.has_value()) << tune;
    EXPECT_EQ(clip->extension(), ".ogg") << tune;
    std::ifstream in(*clip, std::ios::binary);
    std::string magic(4, '\0');
    in.read(magic.data(), 4);
    EXPECT_EQ(magic, "OggS") << tune;
  }
}

}  // namespace
