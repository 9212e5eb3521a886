// The service object through the real app, as main assembles it under the console: the headless
// backend, the stepped clock, the simulated SDKs and the real scenes.
//
//   BootRun              a data folder, the SDKs chosen by options, the app, the log; its own
//                        frames and presses (Tick, Press) rather than the console's
//   start-up             when the menu opens, and how often, for each consent situation
//   music                the stored switch, the menu music kept, the game music restarted
//   upgrade              a working copy of the bank before is replaced at start, its player kept
//   singleton            a second boot scene destroys its copy
//   loader               the scene-change action and the ad of the loader scene
//   interstitial         the closed and failed messages, and the next request after each
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "Database/DataFiles.h"
#include "Database/Model/Final.h"
#include "Database/ShippedVersion.h"
#include "InProcessGame.h"
#include "Options.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/Boot/BootScene.h"
#include "Scripts/Menu/MenuManager.h"
#include "SettingsDatabase.h"
#include "ShippedSettings.h"
#include "TempFolder.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "platform/AdsSimulated.h"
#include "platform/Database.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

using platform::Json;

constexpr int kLoaderScene = 4;

struct LogLine {
  platform::LogLevel level;
  std::string text;
};

class BootRun : public ::testing::Test, protected InProcessGame {
 protected:
  BootRun() {
    DataFiles::SetDataFolder(temp.Path());
    logSink = platform::AddLogSink(
        [this](platform::LogLevel level, std::string_view text) { log.push_back({level, std::string(text)}); });
  }
  ~BootRun() override {
    Close();  // the app ends before its services
    platform::RemoveLogSink(logSink);
  }

  // Starts the app on a working copy holding the given settings row.
  void Start(Options options, Settings row = ShippedSettings()) {
    options.drive = true;
    settingsdb::WriteDatabase(DataFiles::WorkingDatabase(), row);
    Assemble(options, DrivenHost());
    StartApp();
  }

  // Frames of 1/60 s ending on whole sixtieths from the start of the tick, as the console runs
  // (on the platform's clock, which moves while an ad stops the app's).
  void Tick(double seconds) {
    const double start = app->PlatformTime(), frame = 1.0 / 60;
    const auto frames = static_cast<long long>(std::ceil(seconds / frame - 1e-9));
    for (long long k = 1; k <= frames; ++k)
    {
      app->RunFrame((k == frames ? start + seconds : start + static_cast<double>(k) * frame) - app->PlatformTime());
      NoteMenuOpened();
    }
  }
  // A menu controller that was not there before means the menu scene was opened again.
  void NoteMenuOpened() {
    if (MenuManager* menu = MenuManager::Instance(); menu && lastMenu.expired()) {
      ++menusOpened;
      lastMenu = menu->AliveToken();
    }
  }
  // To a moment of the app's clock, which must be running.
  void TickTo(double time) { Tick(time - app->Time()); }

  std::string Scene() const { return app->ActiveScene().Name(); }
  BootScene& Boot() const { return *BootScene::Instance(); }
  Json Field(const std::string& name) const {
    engine::Fields fields;
    Boot().DescribeFields(fields);
    for (const auto& entry : fields.Entries())
      if (entry.name == name) return entry.get();
    ADD_FAILURE() << "BootScene has no field " << name;
    return nullptr;
  }
  long Count(const std::string& text) const {
    return std::count_if(log.begin(), log.end(), [&](const LogLine& line) { return line.text == text; });
  }
  std::vector<LogLine> Errors() const {
    std::vector<LogLine> errors;
    std::copy_if(log.begin(), log.end(), std::back_inserter(errors),
                 [](const LogLine& line) { return line.level == platform::LogLevel::Error; });
    return errors;
  }
  engine::Element* Find(const std::string& id) const {
    for (engine::Scene* scene : {&app->ActiveScene(), &app->OverlayScene()})
      if (engine::Element* element = scene->Find(id)) return element;
    return nullptr;
  }
  engine::Element* Press(const std::string& id) { return app->Click(Find(id)->WorldPosition()); }

  TempFolder temp;
  std::vector<LogLine> log;
  int logSink = 0;
  int menusOpened = 0;
  std::weak_ptr<const bool> lastMenu;
};

Options NoFormNeeded() {
  Options options;
  options.consentForm = std::optional<double>();
  return options;
}

// --- start-up -------------------------------------------------------------------------------

struct QuietStart {
  const char* name;
  Options options;
  std::vector<std::string> errors;  // logged on the way
};

Options WithConsent(platform::ads::ConsentStatus status) {
  Options options;
  options.consent = status;
  return options;
}

Options WithUpdateError() {
  Options options;
  options.consentError = true;
  return options;
}

const QuietStart kQuietStarts[] = {
    {"NoFormAvailable", NoFormNeeded(), {}},
    {"ConsentObtained", WithConsent(platform::ads::ConsentStatus::Obtained), {}},
    {"UpdateError", WithUpdateError(), {"consent information could not be updated"}},
};

void PrintTo(const QuietStart& c, std::ostream* out) { *out << c.name; }

class QuietStartUp : public BootRun, public ::testing::WithParamInterface<QuietStart> {};

TEST_P(QuietStartUp, OpensTheMenuAtOneAndAHalfSecondsWithoutAForm) {
  Start(GetParam().options);
  TickTo(1.49);
  EXPECT_EQ(Scene(), "boot");
  TickTo(1.5);
  EXPECT_EQ(Scene(), "menu");
  TickTo(4);
  EXPECT_EQ(menusOpened, 1);
  EXPECT_EQ(Field("consent")["form"], "none");
  EXPECT_EQ(Find("consentForm"), nullptr);
  std::vector<std::string> errors;
  for (const auto& line : Errors()) errors.push_back(line.text);
  EXPECT_EQ(errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(Boot, QuietStartUp, ::testing::ValuesIn(kQuietStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// The analytics SDK starts with collection off; the boot scene's creation switches it on.
TEST_F(BootRun, TheBootSceneSwitchesAnalyticsCollectionOn) {
  Start(Options{});
  EXPECT_TRUE(dynamic_cast<platform::ads::SimulatedAnalytics&>(services->Analytics()).CollectionEnabled());
}

TEST_F(BootRun, FormArrivingBeforeOneAndAHalfSecondsOpensTheMenuOnceAndShows) {
  Start(Options{});  // a form that loads in 0.3 s, asked for when the advertising SDK is up
  TickTo(0.4);
  EXPECT_EQ(Scene(), "boot");
  TickTo(0.8);
  EXPECT_EQ(Scene(), "menu");
  EXPECT_EQ(Field("consent"), (Json{{"status", "unknown"}, {"form", "showing"}}));
  ASSERT_NE(Find("consentForm"), nullptr);
  TickTo(3);
  EXPECT_EQ(menusOpened, 1);
  EXPECT_EQ(Field("consent")["form"], "showing");
}

// A form that comes after the menu opened at 1.5 s opens nothing: wherever the user is, the
// next opening of the menu shows it.
TEST_F(BootRun, FormArrivingLateIsKeptForTheNextMenu) {
  struct Case {
    const char* what;
    const char* pressed;  // on the menu before the form comes, or nothing
    const char* scene;    // where the user is when it comes
  };
  const Case cases[] = {
      {"still on the first menu", nullptr, "menu"},
      {"on the rules screen", "ButtonMenuRules", "rules"},
      {"on the profile screen", "ButtonMenuGame", "player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Close();
    menusOpened = 0;
    lastMenu.reset();
    Options options;
    options.consentForm = 2.0;
    Start(options);
    TickTo(1.5);
    EXPECT_EQ(Scene(), "menu");
    EXPECT_EQ(Field("consent")["form"], "none");  // the first menu had nothing to show
    if (c.pressed) Press(c.pressed);
    TickTo(2.5);
    EXPECT_EQ(Scene(), c.scene);
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(Field("consent")["form"], "loaded");
    EXPECT_EQ(Find("consentForm"), nullptr);
    app->OpenScene("menu");
    TickTo(2.6);
    EXPECT_EQ(menusOpened, 2);
    EXPECT_EQ(Field("consent")["form"], "showing");
  }
}

TEST_F(BootRun, AcceptedFormLeavesTheScreenAndConsentIsObtained) {
  Start(Options{});
  TickTo(1);
  ASSERT_NE(Find("consentForm"), nullptr);
  EXPECT_EQ(Press("ButtonMenuGame")->Id(), "consentForm");  // the form covers the menu
  EXPECT_EQ(Scene(), "menu");
  Press("consentAccept");
  TickTo(1.1);
  EXPECT_EQ(Find("consentForm"), nullptr);
  EXPECT_EQ(Field("consent"), (Json{{"status", "obtained"}, {"form", "loaded"}}));
  // The menu's next creation finds consent obtained and shows nothing.
  app->OpenScene("menu");
  TickTo(1.2);
  EXPECT_EQ(Field("consent")["form"], "loaded");
}

// --- music ----------------------------------------------------------------------------------

TEST_F(BootRun, MusicSwitchedOffPlaysNothing) {
  Settings row = ShippedSettings();
  row.IsSound = 0;
  Start(NoFormNeeded(), row);
  TickTo(2);
  ASSERT_EQ(Scene(), "menu");
  Boot().PlayGameSound();
  EXPECT_EQ(Field("music"), (Json{{"playing", false}, {"clip", nullptr}, {"volume", 1.0}}));
  EXPECT_EQ(Field("currentAudioClip"), "start");
}

TEST_F(BootRun, MenuMusicStartsOnceAndKeepsPlaying) {
  Start(NoFormNeeded());
  TickTo(2);
  EXPECT_EQ(Field("music"), (Json{{"playing", true}, {"clip", "sounds/menu"}, {"volume", 0.2}}));
  EXPECT_EQ(Field("currentAudioClip"), "menu");
  // A second start leaves the source alone: stopped in between, it stays stopped.
  app->Music().Stop();
  Boot().PlayMenuSound();
  EXPECT_FALSE(app->Music().IsPlaying());
}

TEST_F(BootRun, GameMusicRestartsEveryTime) {
  Start(NoFormNeeded());
  TickTo(2);
  Boot().PlayGameSound();
  EXPECT_EQ(Field("music"), (Json{{"playing", true}, {"clip", "sounds/game"}, {"volume", 0.2}}));
  app->Music().Stop();
  app->Music().SetVolume(1);
  Boot().PlayGameSound();
  EXPECT_EQ(Field("music"), (Json{{"playing", true}, {"clip", "sounds/game"}, {"volume", 0.2}}));
  EXPECT_EQ(Field("currentAudioClip"), "game");
  // Back from a game, the menu music takes over.
  Boot().PlayMenuSound();
  EXPECT_EQ(Field("music")["clip"], "sounds/menu");
}

// --- upgrade --------------------------------------------------------------------------------

std::size_t FinalCount(const std::filesystem::path& file) {
  platform::Database db(file.string() + ".none", file);
  db.Init();
  return db.Query<Final>("select * FROM Final").size();
}

TEST_F(BootRun, AWorkingCopyOfTheBankBeforeIsUpgradedAtStartAndKeepsItsSettings) {
  Settings row = ShippedSettings();
  row.Version = ShippedVersion::current - 1;
  row.IsSound = 0;
  row.Total_score = 4200;
  row.User_name = "Anna Nowak";
  row.User_username = "anna77";
  row.User_avatar = "3";
  row.User_gender = "k";
  row.User_id = "1700000000";
  row.Day = "05-03-2026";
  Start(NoFormNeeded(), row);  // the upgrade runs as the boot scene is created

  Settings expected = row;
  expected.Version = ShippedVersion::current;
  const Settings after = settingsdb::ReadRow(DataFiles::WorkingDatabase());
  EXPECT_EQ(std::tie(after.Version, after.IsSound, after.Total_score, after.User_name, after.User_username,
                     after.User_avatar, after.User_gender, after.User_id, after.Day),
            std::tie(expected.Version, expected.IsSound, expected.Total_score, expected.User_name,
                     expected.User_username, expected.User_avatar, expected.User_gender, expected.User_id,
                     expected.Day));
  EXPECT_EQ(Boot().DBGetVersion(), ShippedVersion::current);
  // The old copy held no final question; the new one holds the shipped bank's.
  EXPECT_GT(FinalCount(DataFiles::ShippedDatabase()), 0u);
  EXPECT_EQ(FinalCount(DataFiles::WorkingDatabase()), FinalCount(DataFiles::ShippedDatabase()));
  TickTo(2);
  EXPECT_EQ(Scene(), "menu");
}

// --- singleton ------------------------------------------------------------------------------

TEST_F(BootRun, SecondBootSceneDestroysItsCopyAndStartsNothing) {
  Start(NoFormNeeded());
  TickTo(2);
  BootScene* first = BootScene::Instance();
  app->OpenScene(0);
  app->ApplySceneLoad();
  ASSERT_EQ(Scene(), "boot");
  EXPECT_EQ(BootScene::Instance(), first);
  EXPECT_EQ(app->ActiveScene().Find("bootScene"), nullptr);  // destroyed with its element
  TickTo(5);
  EXPECT_EQ(Scene(), "boot");  // the copy's LoadMenu never ran
  EXPECT_EQ(app->ActiveScene().FindBehaviour<BootScene>(), nullptr);
}

// --- loader ---------------------------------------------------------------------------------

Options AdsReady() {
  Options options = NoFormNeeded();
  options.ads = SimulatedAds::Ready;
  return options;
}

// Reached with no action left, the loader makes the trip to the menu.
TEST_F(BootRun, LoaderWithoutAnActionGoesToTheMenu) {
  Start(NoFormNeeded());
  TickTo(2);
  app->OpenScene(kLoaderScene);
  TickTo(2.02);
  ASSERT_EQ(Scene(), "loader");
  const int menusBefore = menusOpened;
  TickTo(3.0);
  EXPECT_EQ(Scene(), "loader");
  TickTo(3.05);
  EXPECT_EQ(Scene(), "menu");
  EXPECT_EQ(menusOpened, menusBefore + 1);
  EXPECT_EQ(Boot().GetOnChangeSceneAction(), "");
}

TEST_F(BootRun, LoaderOpensTheActionAfterOneSecondWithNothingShownWhenNoAdIsLoaded) {
  Start(NoFormNeeded());
  TickTo(2);
  Boot().RequestInterstitial();  // every load fails
  Boot().SetOnChangeSceneAction("rules");
  app->OpenScene(kLoaderScene);
  TickTo(2.02);
  ASSERT_EQ(Scene(), "loader");
  EXPECT_EQ(Boot().GetOnChangeSceneAction(), "");  // one action serves one trip
  TickTo(3.0);
  EXPECT_EQ(Scene(), "loader");
  TickTo(3.05);
  EXPECT_EQ(Scene(), "rules");
  EXPECT_EQ(Field("interstitial"), "none");
  EXPECT_EQ(Find("interstitial"), nullptr);
}

// The ad stops the app as a phone's does: the loader's move at 1 s comes 0.2 s after the ad
// closes, however long it stayed up.
TEST_F(BootRun, LoaderShowsTheReadyAdAtZeroPointEightSecondsAndMovesOnOnceItCloses) {
  Start(AdsReady());
  TickTo(2);
  Boot().RequestInterstitial();
  TickTo(2.6);
  Boot().SetOnChangeSceneAction("rules");
  app->OpenScene(kLoaderScene);
  TickTo(2.62);  // the loader opens at the end of that frame
  ASSERT_EQ(Scene(), "loader");
  TickTo(3.41);
  EXPECT_EQ(Field("interstitial"), "loaded");
  TickTo(3.44);
  EXPECT_EQ(Field("interstitial"), "showing");
  ASSERT_NE(Find("interstitial"), nullptr);
  const double shownAt = app->Time();

  Tick(5);  // the ad kept up five seconds
  EXPECT_EQ(Scene(), "loader");
  EXPECT_EQ(app->Time(), shownAt);
  EXPECT_EQ(Press("interstitialClose")->Id(), "interstitialClose");
  EXPECT_EQ(Field("interstitial"), "none");

  TickTo(3.6);
  EXPECT_EQ(Scene(), "loader");
  TickTo(3.7);
  EXPECT_EQ(Scene(), "rules");
  // The trip lasted the ad's five seconds longer (and a frame's part, as the ad came in one).
  EXPECT_NEAR(app->PlatformTime() - app->Time(), 5, 0.02);
}

TEST_F(BootRun, EachTripThroughTheLoaderUsesItsOwnAction) {
  Start(NoFormNeeded());
  TickTo(2);
  Boot().SetOnChangeSceneAction("rules");
  app->OpenScene(kLoaderScene);
  TickTo(3.2);
  ASSERT_EQ(Scene(), "rules");
  Boot().SetOnChangeSceneAction("trip");
  app->OpenScene(kLoaderScene);
  TickTo(4.4);
  EXPECT_EQ(Scene(), "trip");
  app->OpenScene(kLoaderScene);  // no action left from the trips before: the menu
  TickTo(6);
  EXPECT_EQ(Scene(), "menu");
}

// --- interstitial ---------------------------------------------------------------------------

struct AdEnding {
  const char* name;
  SimulatedAds ads;
  bool userCloses;
  platform::LogLevel level;
  std::string message;
};

const AdEnding kAdEndings[] = {
    {"Closed", SimulatedAds::Ready, true, platform::LogLevel::Info, "Interstitial Ad full screen content closed."},
    {"FailedToShow", SimulatedAds::Broken, false, platform::LogLevel::Error,
     "Interstitial ad failed to open full screen content with error : the ad could not be shown"},
};

void PrintTo(const AdEnding& c, std::ostream* out) { *out << c.name; }

class InterstitialEnding : public BootRun, public ::testing::WithParamInterface<AdEnding> {};

TEST_P(InterstitialEnding, LogsItsMessageAndRequestsTheNextAd) {
  Options options = NoFormNeeded();
  options.ads = GetParam().ads;
  Start(options);
  TickTo(2);
  Boot().RequestInterstitial();
  TickTo(2.6);
  ASSERT_EQ(Field("interstitial"), "loaded");
  log.clear();
  Boot().ShowInterstitial();
  if (GetParam().userCloses) {
    EXPECT_EQ(Field("interstitial"), "showing");
    Press("interstitialClose");
  }
  TickTo(2.62);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].level, GetParam().level);
  EXPECT_EQ(log[0].text, GetParam().message);
  EXPECT_EQ(Field("interstitial"), "none");
  EXPECT_EQ(Find("interstitial"), nullptr);
  TickTo(3.2);  // a fresh load takes 0.5 s
  EXPECT_EQ(Field("interstitial"), "loaded");
}

INSTANTIATE_TEST_SUITE_P(Boot, InterstitialEnding, ::testing::ValuesIn(kAdEndings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootRun, NewRequestDropsTheHeldAd) {
  Start(AdsReady());
  TickTo(2);
  Boot().RequestInterstitial();
  TickTo(2.6);
  ASSERT_EQ(Field("interstitial"), "loaded");
  Boot().RequestInterstitial();
  EXPECT_EQ(Field("interstitial"), "none");
  Boot().ShowInterstitial();  // nothing to show until the new load is in
  EXPECT_EQ(Find("interstitial"), nullptr);
  TickTo(3.2);
  EXPECT_EQ(Field("interstitial"), "loaded");
}

// A new game requests its ad while the loader's ad is still up (a retry from the game-over
// panel): the dropped ad is no longer reported as showing, before or after the user closes it.
TEST_F(BootRun, ARequestWhileAnAdShowsDropsItsShowingMark) {
  Start(AdsReady());
  TickTo(2);
  Boot().RequestInterstitial();
  TickTo(2.6);
  Boot().ShowInterstitial();
  ASSERT_EQ(Field("interstitial"), "showing");
  Boot().RequestInterstitial();
  EXPECT_EQ(Field("interstitial"), "none");
  services->SimulatedAds()->CloseShowing();
  EXPECT_EQ(Field("interstitial"), "none");
  TickTo(3.2);
  EXPECT_EQ(Field("interstitial"), "loaded");
}

}  // namespace
