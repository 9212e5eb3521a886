#pragma once
// What the game screen's tests share: the real game scene in the whole app as main assembles it
// under the console (headless, on a stepped clock), a fresh working copy of the shipped database
// in a temporary data folder, and the automation console to press, wait and look, as a player
// would.
//
//   GameScreenTest     the app, the console, the controller
//   console            ConsoleClient's Do, Press, Tick, Get...; State, the controller's fields
//   set-up             SetProfile, Set
//   steps of a game    Start, Pick, Buzz, Answer, RightAnswerButton, WrongAnswerButton, Cell
//   draws              SeedSoThat: a seed under which the controller's next draws pass a test
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AssembledGame.h"
#include "Database/DataFiles.h"
#include "InProcessGame.h"
#include "Options.h"
#include "Scripts/Gameplay/GameManager.h"
#include "SystemClockBackend.h"
#include "TempFolder.h"
#include "platform/Browser.h"
#include "platform/Database.h"
#include "platform/Json.h"

namespace game_testing {

using platform::Json;

struct Profile {
  std::string name = "Ala";
  std::string gender = "k";
  std::string avatar = "3";
  std::string username = "-";
  std::string id = "-";
};

class GameScreenTest : public ::testing::Test, protected InProcessGame {
 protected:
  void SetUp() override { DataFiles::SetDataFolder(data.Path()); }

  // The app closes its files before the data folder goes, and ends before its services.
  void TearDown() override { Close(); }

  // The app with the game scene open, its controller made with this seed.
  void OpenGame(std::uint64_t seed = 1, Profile profile = {},
                engine::PlatformId platform = engine::PlatformId::Desktop) {
    SetProfile(profile);
    MakeApp(seed, platform);
    Do({{"open", "game"}});
    ASSERT_NE(GameManager::Instance(), nullptr);
  }

  // The app as under the console, not started: a test opens the scene it wants.
  void MakeApp(std::uint64_t seed, engine::PlatformId platform = engine::PlatformId::Desktop) {
    Options options;
    options.drive = true;
    options.seed = seed;
    options.clock = kClockAtStart;
    options.platform = platform;
    Assemble(options, {.backend = BackendFor(windowClock, kClockAtStart, systemClock),
                       .browser = std::make_unique<platform::RecordingBrowser>(),
                       .web = web,
                       .steppedClock = !windowClock});
  }

  static constexpr std::int64_t kClockAtStart = 1'700'000'000;
  // Set before the app is made: it then runs on the window's clock, the system clock that
  // `systemClock` holds and the test moves, instead of the stepped one.
  bool windowClock = false;
  SystemClockBackend* systemClock = nullptr;

  // --- console

  Json State() { return Fields("GameManager"); }
  void Set(const std::string& field, const Json& value) { Do({{"set", {{"GameManager." + field, value}}}}); }

  GameManager& Gm() { return *GameManager::Instance(); }

  // --- set-up

  void SetProfile(const Profile& profile) {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    ASSERT_TRUE(db.Init());
    db.Execute("UPDATE Settings SET User_name = ?, User_gender = ?, User_avatar = ?, User_username = ?, User_id = ? "
               "WHERE Id = 1",
               {profile.name, profile.gender, profile.avatar, profile.username, profile.id});
  }

  // Rows of the working copy, read through a connection of the test's own.
  template <class Record>
  std::vector<Record> Rows(const std::string& sql) {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    db.Init();
    return db.Query<Record>(sql);
  }
  void Execute(const std::string& sql) {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    db.Init();
    db.Execute(sql);
  }

  // No cell of the board hides a wager, or only cell n does.
  void NoWagers() { Execute("UPDATE Game SET IsBonus = 0"); }
  void OnlyWagerAt(int n) {
    NoWagers();
    Execute("UPDATE Game SET IsBonus = 1 WHERE Id = " + std::to_string(n));
  }
  // Opponents that never buzz in this question (their times are drawn when it opens).
  void SilenceOpponents() { Set("playerTime", {GameManager::noTime, GameManager::noTime, GameManager::noTime}); }

  // --- steps of a game

  // The START press: the board of the stage is dealt and shown, with no wager cells.
  void Start() {
    ASSERT_EQ(Press("grzybek"), "grzybek");
    NoWagers();
    Tick(0.5);
  }
  // A new game past its loader cover, its first board shown.
  void OpenAndStart(std::uint64_t seed = 1, Profile profile = {}) {
    OpenGame(seed, profile);
    Tick(0.6);
    Start();
  }
  // The user picks cell n (1 to 9) and the question opens.
  void Pick(int n) {
    ASSERT_EQ(Press(Cell(n)), Cell(n));
    Tick(0.4);
  }
  static std::string Cell(int n) { return "buttonsQuestions[" + std::to_string(n - 1) + "]"; }
  // The user buzzes, before any opponent can (they buzz at 1.05 s at the earliest).
  void Buzz() { ASSERT_EQ(Press("grzybek"), "grzybek"); }
  int RightAnswerButton() { return Gm().GetCorrectSelectedByAnswerText(Gm().rowAnswer); }
  int WrongAnswerButton() { return (RightAnswerButton() + 1) % 4; }
  static std::string AnswerButton(int k) { return "ButtonAnswer[" + std::to_string(k) + "]"; }
  void Answer(int k) { ASSERT_EQ(Press(AnswerButton(k)), AnswerButton(k)); }

  // --- draws

  // Reseeds the controller's generator with the first seed under which the next draws pass the
  // test; the test gets the controller and makes the draws it wants to see.
  void SeedSoThat(const std::function<bool(GameManager&)>& test) {
    for (std::uint64_t seed = 1; seed < 100000; ++seed) {
      Gm().r.seed(seed);
      if (test(Gm())) {
        Gm().r.seed(seed);
        return;
      }
    }
    FAIL() << "no seed passes the test";
  }

  TempFolder data;
  platform::HttpSettings web;  // the app's web client: its time-outs and trusted certificates
};

}  // namespace game_testing
