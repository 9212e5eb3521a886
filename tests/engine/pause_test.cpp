// The pause: while a cover that stops the app is up at the top of the overlay (a platform's
// full-screen ad) or of the scene on screen (a panel of the app's own),
// the app's clock and all that runs on it stand still, the platform's clock and hooks go on,
// and everything resumes where it stood when the cover goes.
#include <gtest/gtest.h>

#include "EngineTesting.h"
#include "engine/Tween.h"

namespace {

using namespace engine;
using engine_testing::At;
using engine_testing::Journal;
using engine_testing::Json;
using Words = std::vector<std::string>;

using engine_testing::kFrame;

Task NoteAfter(double seconds, std::string word) {
  co_await Wait(seconds);
  Journal().push_back(At(word));
}

// Counts its frames; "Note" writes to the journal.
class Counter : public Behaviour {
 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
  void DescribeOperations(Operations& operations) override {
    operations.Add("Note", [] { Journal().push_back(At("call")); });
  }
};

class PauseTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    AppConfig config;
    config.steppedClock = true;
    config.wallClockStart = 1000;
    MakeApp({{"scene", Json::array({{{"id", "panel"}, {"kind", "group"}}})}}, config);
    app->Start();
    panel = app->ActiveScene().Find("panel");
    counter = &static_cast<Counter&>(app->ActiveScene().AddBehaviour(std::make_unique<Counter>(), *panel, "Counter"));
    counter->StartSequence(NoteAfter(1, "wait"));
    counter->Invoke("Note", 1);
    MoveX(*panel, 100, 2);
    const auto nothingDue = [] { return std::optional<double>(); };
    app->AddFrameHook([this](double now) { appHook.push_back(now); }, nothingDue);
    app->AddPlatformHook([this](double now) { platformHook.push_back(now); }, nothingDue);
  }
  Cover& PutUpCover(bool stopsApp) {
    auto cover = std::make_unique<Cover>();
    cover->SetStopsApp(stopsApp);
    return static_cast<Cover&>(app->Overlay().AddChild(std::move(cover)));
  }
  void TakeDown(Cover& cover) { app->OverlayScene().DestroyElement(cover); }

  Element* panel = nullptr;
  Counter* counter = nullptr;
  std::vector<double> appHook, platformHook;
};

TEST_F(PauseTest, UnderACoverThatStopsTheAppNothingOfTheAppMovesAndAllResumesWhereItStood) {
  Frames(30, kFrame);  // half a second
  const float xBefore = panel->Position().x;
  const int framesBefore = counter->frames;
  const std::size_t appHookCalls = appHook.size();
  Cover& ad = PutUpCover(true);
  EXPECT_TRUE(app->Paused());

  Frames(20 * 60, kFrame);  // twenty seconds under the ad
  EXPECT_NEAR(app->Time(), 0.5, 1e-9);
  EXPECT_NEAR(app->PlatformTime(), 20.5, 1e-6);
  EXPECT_EQ(app->DeltaTime(), 0);
  EXPECT_TRUE(Journal().empty()) << "neither the wait nor the delayed call came";
  EXPECT_EQ(panel->Position().x, xBefore) << "the tween stood";
  EXPECT_EQ(counter->frames, framesBefore) << "no every-frame handler ran";
  EXPECT_EQ(appHook.size(), appHookCalls) << "the app's hooks stood";
  EXPECT_NEAR(platformHook.back(), 20.5, 1e-6) << "the platform's hook ran on its own clock";
  EXPECT_EQ(app->WallClock(), 1020) << "the wall clock is the platform's";

  TakeDown(ad);
  EXPECT_FALSE(app->Paused());
  Frames(31, kFrame);
  EXPECT_EQ(Journal(), (Words{"wait@1000", "call@1000"})) << "half a second after the ad, as before it";
  EXPECT_NEAR(panel->Position().x, 100 * (1.0 + kFrame) / 2, 0.01);
  EXPECT_EQ(counter->frames, framesBefore + 31);
}

TEST_F(PauseTest, OnlyAnActiveCoverThatStopsTheAppPausesIt) {
  struct Case {
    bool stopsApp;
    bool active;
    bool paused;
  };
  for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    Cover& cover = PutUpCover(c.stopsApp);
    cover.SetActive(c.active);
    const double before = app->Time();
    Frames(10, kFrame);
    EXPECT_EQ(app->Paused(), c.paused) << c.stopsApp << c.active;
    EXPECT_NEAR(app->Time() - before, c.paused ? 0 : 10 * kFrame, 1e-9) << c.stopsApp << c.active;
    TakeDown(cover);
  }
}

// The app's own panel that holds the game: such a cover at the top of the scene on screen stops
// the app as one in the overlay does; deeper in the scene's tree it is only a cover.
TEST_F(PauseTest, ACoverThatStopsTheAppAtTheTopOfTheSceneOnScreenPausesItAsInTheOverlay) {
  const struct {
    const char* where;
    Element* parent;
    bool paused;
  } cases[] = {
      {"the overlay", &app->Overlay(), true},
      {"the scene's top", &app->ActiveScene().Root(), true},
      {"inside a group of the scene", panel, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    auto made = std::make_unique<Cover>();
    made->SetStopsApp(true);
    Element& cover = c.parent->AddChild(std::move(made));
    const double before = app->Time();
    Frames(10, kFrame);
    EXPECT_EQ(app->Paused(), c.paused);
    EXPECT_NEAR(app->Time() - before, c.paused ? 0 : 10 * kFrame, 1e-9);
    cover.SetActive(false);
    EXPECT_FALSE(app->Paused()) << "an inactive cover stops nothing";
  }
}

TEST_F(PauseTest, ClicksStillReachTheCoverAndAScenesLoadWaitsForItsEnd) {
  Cover& ad = PutUpCover(true);
  app->OpenScene("scene");
  Frames(5, kFrame);
  EXPECT_EQ(app->ActiveScene().FindBehaviour<Counter>(), counter) << "the load waits";
  EXPECT_EQ(app->Click({0, 0}), &ad);
  TakeDown(ad);
  Frames(1, kFrame);
  EXPECT_EQ(app->ActiveScene().FindBehaviour<Counter>(), nullptr) << "the new scene opened";
}

// The window's loop sleeps through the pause though a tween and an every-frame handler wait
// under it.
TEST_F(PauseTest, TheWindowsLoopSleepsUnderTheCover) {
  PutUpCover(true);
  backend->windowed = true;
  app->AddPlatformHook([this](double now) {
    if (now >= 3 - 1e-9) app->Quit();
  }, [] { return std::optional<double>(3.0); });
  app->RunWindowed();
  ASSERT_FALSE(backend->waits.empty());
  EXPECT_GT(backend->waits.front(), 2.9) << "one sleep to the platform hook's due moment";
  EXPECT_EQ(app->Time(), 0);
}

}  // namespace
