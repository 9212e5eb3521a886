// Music through SDL2_mixer on the dummy audio driver: WAV files load and play, looping or not,
// at the volume asked; files that are no audio do not load.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../../engine/backends/sdl/MixerAudioOutput.h"
#include "TempFolder.h"

namespace {

// A second of silence as a 16-bit mono WAV file.
void WriteWav(const std::filesystem::path& file) {
  const std::uint32_t rate = 22050, samples = rate, dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + dataBytes);
  out << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out << "data";
  u32(dataBytes);
  std::vector<char> silence(dataBytes, 0);
  out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

class MixerTest : public ::testing::Test {
 protected:
  MixerTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WriteWav(folder.Path() / "cisza.wav");
    folder.Write("zepsuty.ogg", "OggS but nothing more");
  }
  std::string File(const char* name) const { return (folder.Path() / name).string(); }

  TempFolder folder;  // outlives the output, which may hold a clip of it
  engine::sdl::MixerAudioOutput output;
};

TEST_F(MixerTest, OnlyAudioFilesLoad) {
  EXPECT_TRUE(output.Load(File("cisza.wav")));
  EXPECT_FALSE(output.Load(File("zepsuty.ogg")));
  EXPECT_FALSE(output.Load(File("brak.wav")));
}

TEST_F(MixerTest, ALoadedClipPlaysAndStops) {
  ASSERT_TRUE(output.Load(File("cisza.wav")));
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    output.Play(loop);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    output.Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
  }
  output.Play(true);
  output.Unload();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(MixerTest, VolumeIsTheMixersShare) {
  output.SetVolume(0.5f);  // before the device opens: kept for it
  ASSERT_TRUE(output.Load(File("cisza.wav")));
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  output.SetVolume(0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
}

}  // namespace

// Effects share the one device with the music: an effect plays on a channel of its own while the
// music goes on, and the rendered clips of the build load.
TEST_F(MixerTest, EffectsPlayBesideTheMusicOnTheSameDevice) {
  engine::sdl::MixerEffectOutput effects;
  ASSERT_TRUE(output.Load(File("cisza.wav")));
  output.Play(true);
  EXPECT_TRUE(effects.Play(File("cisza.wav"), 0.5f));
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_FALSE(effects.Play(File("zepsuty.ogg"), 1));
  EXPECT_FALSE(effects.Play(File("brak.wav"), 1));
  for (const char* effect : {"buzzer", "right", "wrong", "tile", "stake", "win", "countup"})
    EXPECT_TRUE(effects.Play(TELETURNIEJ_BINARY_DIR "/generated/sounds/effects/" + std::string(effect) + ".ogg", 1))
        << effect;
  output.Stop();
}
