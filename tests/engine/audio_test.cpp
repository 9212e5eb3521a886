// The music source over the headless backend's recording output: which clip it holds, what
// the output was told, and what happens with missing or non-audio files.
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include "../../engine/backends/headless/RecordingAudioOutput.h"
#include "EngineTesting.h"
#include "engine/Backend.h"
#include "engine/Resources.h"

namespace {

using engine::MusicSource;
using engine::RecordingAudioOutput;

// Members are initialised in the order they are declared, and before the constructor's body:
// `resources` needs the path of `folder`, and the body needs `backend` and `resources`.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    std::filesystem::create_directories(folder.Path() / "sounds");
    // The length is given because the text holds zero bytes: without it the string would end after
    // "OggS", at 4 bytes instead of 14.
    folder.Write("sounds/menu.ogg", std::string("OggS\0\2\0\0\0\0\0\0\0\0", 14));
    folder.Write("sounds/game.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    folder.Write("sounds/zepsuty.wav", "this is no sound at all");
    auto made = backend->MakeAudioOutput();
    // Looked up while `made` still owns the output. The move below hands over ownership but leaves
    // the object where it is, so the pointer stays good while `music` lives.
    output = dynamic_cast<RecordingAudioOutput*>(made.get());
    music = std::make_unique<MusicSource>(std::move(made), resources);
  }
  // Checked here because a fatal assertion returns from its function, which a constructor does not
  // allow; a failure here also keeps the test's body from running on a null output.
  void SetUp() override { ASSERT_NE(output, nullptr) << "the headless backend records its audio"; }
  std::string File(const std::string& name) const { return (folder.Path() / name).string(); }

  TempFolder folder;
  engine::Resources resources{{folder.Path()}, folder.Path() / "fonts.json"};
  std::unique_ptr<engine::Backend> backend = engine::MakeHeadlessBackend();
  RecordingAudioOutput* output = nullptr;
  std::unique_ptr<MusicSource> music;
};

TEST_F(AudioTest, ClipsAreHeldOnlyWhenTheyAreAudio) {
  struct Case {
    std::string clip;
    bool held;
    std::string file;
  };
  const Case cases[] = {
      {"sounds/menu", true, "sounds/menu.ogg"},
      {"sounds/game", true, "sounds/game.wav"},
      {"sounds/zepsuty", false, ""},  // a file, but not audio
      {"sounds/brak", false, ""},     // no file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    // Each case starts with a good clip held, so a refused one must also drop what was there
    // before, not just fail to load.
    music->SetClip("sounds/menu");
    music->SetClip(c.clip);
    EXPECT_EQ(music->Clip().has_value(), c.held);
    if (c.held) {
      EXPECT_EQ(*music->Clip(), c.clip);
    }
    // An empty name is compared as it is, since File("") would give the folder's path.
    EXPECT_EQ(output->LoadedFile(), c.file.empty() ? "" : File(c.file));
  }
}

TEST_F(AudioTest, PlayStartsTheHeldClipWithTheLoopSetting) {
  music->Play();
  EXPECT_FALSE(music->IsPlaying()) << "nothing is heard without a clip";
  EXPECT_FALSE(output->Playing());

  music->SetClip("sounds/menu");
  music->SetLoop(false);
  music->Play();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(output->Playing());
  EXPECT_FALSE(output->Loops());

  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FALSE(output->Playing());

  // Set while stopped; the output is told at the next Play.
  music->SetLoop(true);
  music->Play();
  EXPECT_TRUE(output->Loops());
}

TEST_F(AudioTest, ChangingOrClearingTheClipStopsWhatIsPlaying) {
  music->SetClip("sounds/menu");
  music->Play();
  music->SetClip("sounds/game");
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FALSE(output->Playing());
  EXPECT_EQ(*music->Clip(), "sounds/game");

  // The change of clip left the music stopped, so it is started again to give ClearClip something
  // to stop.
  music->Play();
  music->ClearClip();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FALSE(music->Clip());
  EXPECT_TRUE(output->LoadedFile().empty());
}

TEST_F(AudioTest, VolumeIsKeptBetweenZeroAndOne) {
  // Pairs of the volume asked for and the one kept: 1.5 comes down to 1 and -0.5 up to 0, in the
  // source and in the output alike.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {0, 0}, {1, 1}, {1.5f, 1}, {-0.5f, 0}};
  for (auto [asked, kept] : cases) {
    SCOPED_TRACE(asked);
    music->SetVolume(asked);
    EXPECT_FLOAT_EQ(music->Volume(), kept);
    EXPECT_FLOAT_EQ(output->Volume(), kept);
  }
}

}  // namespace

// Effects: each play is handed to the output at once; the source keeps the names of the last
// ones started, and a missing clip or one the output refuses is not among them.
class RefusingEffects : public engine::EffectOutput {
 public:
  bool Play(const std::string& file, float volume) override {
    volumes.push_back(volume);
    return file.find("zepsuty") == std::string::npos;
  }
  std::vector<float> volumes;
};

TEST_F(AudioTest, EffectsAreStartedAndTheLastOnesKept) {
  auto made = std::make_unique<RefusingEffects>();
  RefusingEffects& effects = *made;
  engine::EffectSource source(std::move(made), resources);
  source.Play("sounds/menu", 0.5f);
  source.Play("sounds/brak");     // no file: the output is not asked
  source.Play("sounds/zepsuty");  // refused
  source.Play("sounds/game", 3);  // the volume is clamped
  EXPECT_EQ(source.Played(), (std::deque<std::string>{"sounds/menu", "sounds/game"}));
  EXPECT_EQ(effects.volumes, (std::vector<float>{0.5f, 1, 1}));

  for (std::size_t i = 0; i < engine::EffectSource::kept; ++i) source.Play("sounds/game");
  EXPECT_EQ(source.Played().size(), engine::EffectSource::kept);
  EXPECT_EQ(source.Played().front(), "sounds/game");
}

// Without a sound device the effects are silent, and any file that exists counts as started.
TEST_F(AudioTest, TheHeadlessEffectsAreSilent) {
  engine::EffectSource source(backend->MakeEffectOutput(), resources);
  source.Play("sounds/menu");
  source.Play("sounds/brak");
  EXPECT_EQ(source.Played(), (std::deque<std::string>{"sounds/menu"}));
}
