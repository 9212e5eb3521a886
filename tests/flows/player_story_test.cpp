// A new player's whole story, in the real program (build/teleturniej --drive as its own process)
// against the project's own score service (build/teleturniej-server as its own process) over
// HTTPS on loopback with the certificate the service made, on a phone (the Back key acts).
//
//   Story           the fixture: the service, the program, the words a player's moves are made of
//   the story       register, play a whole game and win it, the total and the top three on the
//                   menu, the ranking of each period, music off and on, the profile deleted, a
//                   taken name refused and another one registered
//   moves           every move between the screens, by its button and by the Back key, the
//                   result panel's through the loader scene
//   no win          a game lost after the final: nothing sent, nothing ranked, the total as it was
//   a kept win      the service gone at the win, the program killed: the next start sends it
//   first play      no service given: the program's own, a win ranked, all still there after a
//                   restart, and the service stopped with the program, even a killed one
//   statistics      a game won, one lost, one left: the statistics screen by its button, left by
//                   its back button and the Back key; a kill mid-game leaves no history
//   sound effects   the buzzer, answers (the final's too), stake, tiles, win and count-up heard as
//                   a game is played; none once the settings panel's switch is off
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleProcess.h"
#include "HttpTesting.h"
#include "PlayerMoves.h"
#include "ScoreServiceProcess.h"
#include "TempFolder.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "platform/Json.h"

namespace {

using platform::Json;

// Noon of 15 November 2023 in Warsaw: the app's and the service's day is the same all game long.
const std::string kClock = "1700046000";
const std::string kZone = "Europe/Warsaw";

// A won score as the ranking and the menu's total write it: grouped in threes by no-break
// spaces.
std::string Grouped(int score) {
  const std::string digits = std::to_string(score);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += "\u00A0";
    grouped += digits[i];
  }
  return grouped;
}

// ---------------------------------------------------------------------------------------------
// Story

class Story : public testing::Test, protected PlayerMoves {
 protected:
  // With the project's service given to the program (--service), or with none, so that the
  // program runs its own.
  enum class Service { Given, Own };
  explicit Story(Service kind = Service::Given) {
    http_testing::UnsetProxies();  // the child reaches loopback directly
    if (kind == Service::Given) service = std::make_unique<ScoreServiceProcess>(ServiceArguments());
    StartProgram();
  }

  static std::vector<std::string> ServiceArguments() { return {"--clock", kClock, "--time-zone", kZone}; }

  // A phone on the data folder, a fixed seed and wall clock, consent given already, the
  // service's certificate trusted with the checks on.
  std::vector<std::string> DriveArguments() const {
    std::vector<std::string> arguments = {"--drive", "--data",     data.Path().string(), "--seed",    "7",
                                          "--clock", kClock,       "--platform",         "android", "--consent",
                                          "obtained"};
    if (service)
      arguments.insert(arguments.end(), {"--service", service->BaseUrl(), "--service-ca", service->CaFile().string()});
    return arguments;
  }

  // The program started (again) on the data folder and at rest on the menu. Its own service
  // tells its address in the log.
  void StartProgram() {
    app = std::make_unique<ConsoleProcess>(DriveArguments(), std::vector<std::string>{"TZ=" + kZone});
    const std::string prefix = "the local score service listens on ";
    ownAddress.clear();
    const Json lines = Do({{"log", true}})["lines"];
    for (const Json& line : lines) {
      const std::string text = line["text"];
      if (text.starts_with(prefix)) ownAddress = text.substr(prefix.size(), text.find(',') - prefix.size());
    }
    EXPECT_EQ(ownAddress.empty(), service != nullptr) << "the program's own service runs exactly when none is given: " << lines.dump();
  }

  void SetUp() override { ASSERT_EQ(Do({{"tick", 1.5}})["scene"], "menu"); }

  void TearDown() override { EXPECT_EQ(app->Finish(), 0) << app->ErrorText(); }

  // A whole game won by presses, from the game's first board to the revealed final; the score.
  // The game's HasFatalFailure tells whether it was played through.
  int WinAGame() {
    PlayBoard();
    Tick(3.0);
    EXPECT_EQ(Fields("GameManager")["stage"], 200);
    PlayBoard();
    Tick(2.0);
    EXPECT_EQ(Fields("GameManager")["stage"], 300);
    PlayFinal(true);
    Tick(4.1);  // the user's answer revealed: the win recorded and handed to the outbox
    const Json result = Fields("GameManager");
    const int won = result["playerScore"][0];
    EXPECT_GT(won, result["playerScore"][1]);
    EXPECT_GT(won, result["playerScore"][2]);
    return won;
  }

  // The program's console answers, over its pipes.
  Json ConsoleReply(const Json& command) override { return app->Send(command); }
  void Key() { Do({{"key", "back"}}); }

  // Where the program's score service is, and the certificate it is trusted by.
  std::string ServiceAddress() const { return service ? service->BaseUrl() : ownAddress; }
  std::filesystem::path ServiceCa() const {
    return service ? service->CaFile() : data.Path() / "service" / "tls-cert.pem";
  }

  // Won games that the program keeps until the service answers them.
  int Waiting() { return Fields("BootScene")["outbox"]["waiting"]; }

  // The ranking screen's rows once its reply is in: each row's name and score.
  std::vector<std::pair<std::string, std::string>> RankRows() {
    EXPECT_TRUE(AwaitReply([&] { return !Visible("canvasLoader"); })) << "no ranking reply";
    std::vector<std::pair<std::string, std::string>> rows;
    if (!Visible("scrollView")) return rows;
    const Json panel = Get("contentPanel");
    for (const Json& row : panel["children"]) {
      std::string name, score;
      for (const Json& part : row["children"]) {
        if (part["id"] == "userName") name = part["text"];
        if (part["id"] == "score") score = part["text"];
      }
      rows.emplace_back(name, score);
    }
    return rows;
  }

  // The service's own ranking of a period, asked directly.
  Json ServiceRanking(const std::string& period) {
    platform::HttpClient client(platform::HttpSettings{.caFile = ServiceCa().string()});
    auto transfer = client.Get(ServiceAddress() + "/zuchwal/API_TEST/ranking.php?system=a&time=" + period);
    http_testing::Finish(client, *transfer);
    EXPECT_EQ(transfer->Result().outcome, platform::HttpOutcome::Success) << transfer->Result().error;
    return Json::parse(transfer->Result().body, nullptr, false);
  }

  // The podium's names from the left: second, first, third.
  std::vector<std::string> Podium() { return {Text("playerName[0]"), Text("playerName[1]"), Text("playerName[2]")}; }

  TempFolder data;
  std::unique_ptr<ScoreServiceProcess> service;
  std::unique_ptr<ConsoleProcess> app;
  std::string ownAddress;  // the program's own service's, when it runs one
};

// ---------------------------------------------------------------------------------------------
// the story

TEST_F(Story, ANewPlayerRegistersWinsIsRankedSwitchesMusicDeletesTheProfileAndRegistersAgain) {
  // A fresh data folder: no total yet, nobody on the podium.
  EXPECT_EQ(Text("textTodayScore"), "0");
  EXPECT_EQ(Fields("BootScene")["music"]["clip"], "sounds/menu");

  // Registration, with Polish letters in both names.
  Register("Żaneta Łódź", "Żaneta", 0, 2);
  if (HasFatalFailure()) return;
  Tick(0.6);
  EXPECT_EQ(Text("textUserName"), "Żaneta");
  EXPECT_EQ(Picture("playerAvatarImage[0]"), "game/player/player_k_3");

  // A whole game by presses, won in the final.
  const int won = WinAGame();
  if (HasFatalFailure()) return;
  Json day;
  ASSERT_TRUE(AwaitReply([&] {
    day = ServiceRanking("d");
    return day.is_object() && day["scores"].is_array() && !day["scores"].empty();
  })) << "the service never ranked the win";
  EXPECT_EQ(day["scores"][0]["username"], "Żaneta Łódź");
  EXPECT_EQ(day["scores"][0]["score"], won);
  Tick(9.0);
  ASSERT_TRUE(Visible("canvasWin"));

  // Back to the menu through the loader scene: the day's total counted up, the podium's middle.
  ASSERT_EQ(Press("ButtonMenu[0]"), "ButtonMenu[0]");
  ASSERT_EQ(PathTo("menu"), (std::vector<std::string>{"loader", "menu"}));
  Tick(1.1);
  EXPECT_EQ(Text("textTodayScore"), Grouped(won));
  ASSERT_TRUE(AwaitReply([&] { return !Text("playerName[1]").empty(); })) << "no top three";
  Tick(0.4);
  EXPECT_DOUBLE_EQ(Get("canvasTopScores")["alpha"].get<double>(), 1);
  EXPECT_EQ(Podium(), (std::vector<std::string>{"", "Żaneta Łódź", ""}));
  EXPECT_EQ(Text("playerScore[1]"), std::to_string(won));
  EXPECT_EQ(Picture("playerAvatar[1]"), "game/player/player_k_3");

  // The ranking of each period: the win in all three, the pressed tab marked.
  ASSERT_EQ(Press("ButtonMenuRank"), "ButtonMenuRank");
  ExpectScene("rank");
  const std::vector<std::pair<std::string, std::string>> ranked = {{"1.   ŻANETA ŁÓDŹ", Grouped(won)}};
  EXPECT_EQ(RankRows(), ranked);
  for (int tab : {1, 2, 0}) {
    SCOPED_TRACE(tab);
    const std::string id = "tabs[" + std::to_string(tab) + "]";
    ASSERT_EQ(Press(id), id);
    EXPECT_EQ(RankRows(), ranked);
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(Picture("tabs[" + std::to_string(other) + "]"), other == tab ? "rank/ranking_btn_on" : "rank/ranking_btn_of");
  }
  Key();
  ExpectScene("menu");

  // Music off: it stops at once and stays off on the next menu; on: it plays at once.
  ASSERT_EQ(Press("ButtonSettings"), "ButtonSettings");
  Tick(0.2);
  EXPECT_EQ(Text("userName"), "Żaneta Łódź");
  EXPECT_EQ(Picture("avatar"), "player/avatar/player_k_3");
  EXPECT_FALSE(Do({{"toggle", "toggleSound"}})["on"].get<bool>());
  EXPECT_FALSE(Fields("BootScene")["music"]["playing"].get<bool>());
  ASSERT_EQ(Press("ButtonBack"), "ButtonBack");
  ASSERT_EQ(Press("ButtonMenuRules"), "ButtonMenuRules");
  ExpectScene("rules");
  ASSERT_EQ(Press("ButtonRulesBack"), "ButtonRulesBack");
  ExpectScene("menu");
  EXPECT_FALSE(Get("toggleSound")["on"].get<bool>());
  EXPECT_FALSE(Fields("BootScene")["music"]["playing"].get<bool>());
  ASSERT_EQ(Press("ButtonSettings"), "ButtonSettings");
  Tick(0.2);
  EXPECT_TRUE(Do({{"toggle", "toggleSound"}})["on"].get<bool>());
  const Json music = Fields("BootScene")["music"];
  EXPECT_TRUE(music["playing"].get<bool>());
  EXPECT_EQ(music["clip"], "sounds/menu");

  // The profile deleted: the panel closes, the total is 0, the card is gone from the panel.
  ASSERT_EQ(Press("delete"), "delete");
  ASSERT_EQ(Press("ButtonDeleteUser"), "ButtonDeleteUser");
  EXPECT_FALSE(Visible("panelSettings"));
  Tick(1.1);
  EXPECT_EQ(Text("textTodayScore"), "0");
  ASSERT_EQ(Press("ButtonSettings"), "ButtonSettings");
  Tick(0.2);
  EXPECT_FALSE(Visible("playerCanvas"));
  EXPECT_FALSE(Visible("delete"));
  Key();  // closes the panel only
  Tick(0.05);
  EXPECT_FALSE(Visible("panelSettings"));
  EXPECT_EQ(Scene(), "menu");

  // Registering again: the old name is another profile's now; a new one is taken.
  ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
  ExpectScene("player");
  FillProfileAndGoOn("żaneta łódź", "Żaneta", 1, 0);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(AwaitReply([&] { return Visible("error"); })) << "no answer to the taken name";
  EXPECT_EQ(Text("error"), "TA NAZWA JEST JUŻ ZAJĘTA");
  Tick(0.2);
  EXPECT_FALSE(Visible("canvasLoader"));
  Do({{"type", "InputUserName"}, {"text", "Żaneta2"}});
  ASSERT_EQ(Press("ButtonNext"), "ButtonNext");
  ASSERT_TRUE(AwaitReply([&] { return Scene() == "game"; })) << "the second registration was not accepted";
  Tick(0.6);
  EXPECT_EQ(Text("textUserName"), "Żaneta");
  EXPECT_EQ(Picture("playerAvatarImage[0]"), "game/player/player_m_1");
  EXPECT_EQ(Fields("GameManager")["playerScore"], Json({200, 100, 100}));
}

// ---------------------------------------------------------------------------------------------
// moves

TEST_F(Story, EveryMoveBetweenTheScreensWorksByItsButtonAndByTheBackKey) {
  struct Case {
    std::string button;  // on the menu
    std::string scene;
    std::string back;  // the screen's back button, or "" for the Back key
  };
  const Case cases[] = {
      {"ButtonMenuGame", "player", "ButtonPlayerBack"}, {"ButtonMenuGame", "player", ""},
      {"ButtonMenuRank", "rank", "ButtonRankBack"},     {"ButtonMenuRank", "rank", ""},
      {"ButtonMenuRules", "rules", "ButtonRulesBack"},  {"ButtonMenuRules", "rules", ""},
      {"ButtonMenuTrip", "trip", "ButtonTripBack"},     {"ButtonMenuTrip", "trip", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + " then " + (c.back.empty() ? "the Back key" : c.back));
    ASSERT_EQ(Press(c.button), c.button);
    ExpectScene(c.scene);
    Tick(0.5);
    if (c.back.empty()) Key();
    else ASSERT_EQ(Press(c.back), c.back);
    ExpectScene("menu");
  }

  // The game: the Back key shows and hides the exit question; its yes goes to the menu at once.
  Register("Gracz Testowy", "Ola", 0, 0);
  if (HasFatalFailure()) return;
  Tick(0.6);
  Key();
  Tick(0.5);
  EXPECT_TRUE(Visible("canvasExit"));
  Key();
  Tick(0.5);
  EXPECT_FALSE(Visible("canvasExit"));
  Key();
  Tick(0.5);
  ASSERT_EQ(Press("ButtonExitYes"), "ButtonExitYes");
  ExpectScene("menu");
  // A stored profile: the play button's profile screen goes on to the game by itself.
  ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
  EXPECT_EQ(PathTo("game"), (std::vector<std::string>{"player", "game"}));

  // The menu's Back key: the settings panel closes first, then the app quits.
  Tick(0.6);
  ASSERT_EQ(Press("ButtonGameBack"), "ButtonGameBack");
  Tick(0.5);
  ASSERT_EQ(Press("ButtonExitYes"), "ButtonExitYes");
  ExpectScene("menu");
  ASSERT_EQ(Press("ButtonSettings"), "ButtonSettings");
  Tick(0.2);
  Key();
  Tick(0.05);
  EXPECT_FALSE(Visible("panelSettings"));
  EXPECT_FALSE(Do({{"scene", true}})["quit"].get<bool>());
  Key();
  Tick(0.05);
  EXPECT_TRUE(Do({{"scene", true}})["quit"].get<bool>());
}

// ---------------------------------------------------------------------------------------------
// no win

TEST_F(Story, AGameLostAfterTheFinalSendsNothingAndLeavesTheTotal) {
  Register("Przegrany", "Jan", 1, 4);
  if (HasFatalFailure()) return;
  Tick(0.6);
  Key();
  Tick(0.5);
  ASSERT_EQ(Press("ButtonExitYes"), "ButtonExitYes");
  ExpectScene("menu");
  // The settings panel's test switch: the next game opens in its final round.
  ASSERT_EQ(Press("ButtonSettings"), "ButtonSettings");
  Tick(0.2);
  EXPECT_TRUE(Do({{"toggle", "ToggleOnlyFinal"}})["on"].get<bool>());
  ASSERT_EQ(Press("ButtonBack"), "ButtonBack");
  ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
  EXPECT_EQ(PathTo("game"), (std::vector<std::string>{"player", "game"}));
  Tick(0.6);
  ASSERT_EQ(Fields("GameManager")["stage"], 300);

  PlayFinal(false);
  if (HasFatalFailure()) return;
  Tick(13.1);
  EXPECT_TRUE(Visible("canvasGameOver"));
  EXPECT_FALSE(Visible("canvasWin"));
  EXPECT_EQ(Fields("GameManager")["playerScore"][0], 0);

  // Play again goes through the loader scene to a fresh game; its exit leads to the menu.
  ASSERT_EQ(Press("ButtonRetry[1]"), "ButtonRetry[1]");
  ASSERT_EQ(PathTo("game"), (std::vector<std::string>{"loader", "game"}));
  EXPECT_EQ(Fields("BootScene")["onChangeSceneAction"], "");
  Tick(0.6);
  Key();
  Tick(0.5);
  ASSERT_EQ(Press("ButtonExitYes"), "ButtonExitYes");
  ExpectScene("menu");
  Tick(1.1);
  EXPECT_EQ(Text("textTodayScore"), "0");

  // Nobody ranked, on the screen and on the service.
  ASSERT_EQ(Press("ButtonMenuRank"), "ButtonMenuRank");
  ExpectScene("rank");
  for (int tab : {0, 1, 2}) {
    SCOPED_TRACE(tab);
    const std::string id = "tabs[" + std::to_string(tab) + "]";
    ASSERT_EQ(Press(id), id);
    EXPECT_TRUE(RankRows().empty());
    EXPECT_TRUE(Visible("error"));
  }
  for (const char* period : {"d", "w", "m"}) {
    const Json ranking = ServiceRanking(period);
    EXPECT_EQ(ranking["msg"], "error_no_score") << period << ": " << ranking.dump();
    EXPECT_EQ(ranking["scores"], Json::array()) << period;
  }
  // Not even a submission that the service refused (a game opened in its final is too short
  // to be kept): none was sent.
  for (const std::string& line : service->Lines()) EXPECT_EQ(line.find("saveScore"), std::string::npos) << line;
}

// ---------------------------------------------------------------------------------------------
// a kept win

TEST_F(Story, AWinThatCouldNotBeSentSurvivesAKillOfTheProgramAndIsSentAtTheNextStart) {
  Register("Wytrwały", "Jan", 1, 2);
  if (HasFatalFailure()) return;
  std::unique_ptr<ScoreServiceProcess> gone = std::move(service);
  gone->Kill();  // the service goes away during the game
  Tick(0.6);
  const int won = WinAGame();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(AwaitReply([&] { return !Fields("BootScene")["outbox"]["sending"].get<bool>(); }));
  EXPECT_EQ(Waiting(), 1);
  app->Kill();

  // The service back on its data (on another port), the program started again: at its start it
  // sends the kept win, which is ranked once.
  service = std::make_unique<ScoreServiceProcess>(ServiceArguments(), gone->DataFolder());
  StartProgram();
  ASSERT_TRUE(AwaitReply([&] { return Waiting() == 0; })) << "the kept win was not sent";
  const Json day = ServiceRanking("d");
  ASSERT_EQ(day["scores"].size(), 1u) << day.dump();
  EXPECT_EQ(day["scores"][0]["username"], "Wytrwały");
  EXPECT_EQ(day["scores"][0]["score"], won);
  service.reset();  // before the folder of the one that went
}

// ---------------------------------------------------------------------------------------------
// first play

class FirstPlay : public Story {
 protected:
  FirstPlay() : Story(Service::Own) {}

  // Whether a score service answers at the address.
  bool Answers(const std::string& address) {
    platform::HttpClient client(platform::HttpSettings{.caFile = ServiceCa().string()});
    auto transfer = client.Get(address + "/zuchwal/API_TEST/top.php?system=a");
    http_testing::Finish(client, *transfer);
    return transfer->Result().outcome != platform::HttpOutcome::ConnectionError;
  }

  // The menu's podium and the ranking screen show the one player with the score.
  void ExpectRanked(const std::string& login, int won) {
    ASSERT_TRUE(AwaitReply([&] { return !Text("playerName[1]").empty(); })) << "no top three";
    EXPECT_EQ(Podium(), (std::vector<std::string>{"", login, ""}));
    EXPECT_EQ(Text("playerScore[1]"), std::to_string(won));
    ASSERT_EQ(Press("ButtonMenuRank"), "ButtonMenuRank");
    ExpectScene("rank");
    EXPECT_EQ(RankRows(), (std::vector<std::pair<std::string, std::string>>{{"1.   NOWY GRACZ", Grouped(won)}}));
    Key();
    ExpectScene("menu");
  }
};

TEST_F(FirstPlay, WithNoServiceGivenANewPlayerRegistersWinsIsRankedAndFindsItAllAgainAfterARestart) {
  ASSERT_FALSE(ServiceAddress().empty());
  Register("Nowy Gracz", "Nowy", 1, 1);
  if (HasFatalFailure()) return;
  Tick(0.6);
  const int won = WinAGame();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(AwaitReply([&] { return Waiting() == 0; })) << "the service never answered the win";
  Tick(9.0);
  ASSERT_TRUE(Visible("canvasWin"));
  ASSERT_EQ(Press("ButtonMenu[0]"), "ButtonMenu[0]");
  ASSERT_EQ(PathTo("menu"), (std::vector<std::string>{"loader", "menu"}));
  ExpectRanked("Nowy Gracz", won);
  if (HasFatalFailure()) return;

  // Ended, the program stops its service; started again, it runs one on the same data.
  const std::string before = ServiceAddress();
  ASSERT_EQ(app->Finish(), 0) << app->ErrorText();
  EXPECT_FALSE(Answers(before)) << "the service outlived the program";
  StartProgram();
  ASSERT_EQ(Do({{"tick", 1.5}})["scene"], "menu");
  Tick(1.1);
  EXPECT_EQ(Text("textTodayScore"), Grouped(won));
  ExpectRanked("Nowy Gracz", won);
  // The profile is kept: the play button goes on to the game.
  ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
  EXPECT_EQ(PathTo("game"), (std::vector<std::string>{"player", "game"}));
}

// Killed, the program cannot stop its service; the system ends it for the program.
TEST_F(FirstPlay, AKilledProgramLeavesNoServiceBehind) {
  const std::string address = ServiceAddress();
  ASSERT_TRUE(Answers(address));
  app->Kill();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Answers(address) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(Answers(address)) << "the service outlived the killed program";
  StartProgram();  // for the end of the test
}

// ---------------------------------------------------------------------------------------------
// statistics

class Statistics : public Story {
 protected:
  // From a result panel (or the menu) through the profile screen to a new game.
  void NewGameFromTheMenu() {
    ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
    ASSERT_EQ(PathTo("game"), (std::vector<std::string>{"player", "game"}));
    Tick(0.6);
  }
  void BackToTheMenu(const std::string& button) {
    ASSERT_EQ(Press(button), button);
    ASSERT_EQ(PathTo("menu"), (std::vector<std::string>{"loader", "menu"}));
  }
  void OpenStatistics() {
    ASSERT_EQ(Press("ButtonMenuStats"), "ButtonMenuStats");
    ExpectScene("stats");
  }
  // Rows of the history tables in the working copy, read beside the program.
  int HistoryRows(const std::string& table) {
    const std::filesystem::path file = data.Path() / "teleturniej.db";
    platform::Database db(file, file);
    EXPECT_TRUE(db.Init());
    struct Count {
      int n = 0;
      static void Columns(platform::ColumnMap<Count>& m) { m.Add("n", &Count::n); }
    };
    const auto present = db.Query<Count>("SELECT count(*) AS n FROM sqlite_master WHERE name = ?", {table});
    if (present.empty() || present.front().n == 0) return 0;
    return db.Query<Count>("SELECT count(*) AS n FROM " + table).front().n;
  }
};

TEST_F(Statistics, AGameWonAndAGameLostShowOnTheStatisticsScreenAndALeftGameDoesNot) {
  // Before any game: the empty screen says how to fill it.
  OpenStatistics();
  EXPECT_TRUE(Visible("textEmpty"));
  EXPECT_EQ(Text("textPlayed"), "0");
  Key();
  ExpectScene("menu");

  Register("Statystyk", "Stefan", 1, 3);
  if (HasFatalFailure()) return;
  Tick(0.6);
  const int won = WinAGame();
  if (HasFatalFailure()) return;
  Tick(9.0);
  ASSERT_TRUE(Visible("canvasWin"));
  BackToTheMenu("ButtonMenu[0]");
  if (HasFatalFailure()) return;

  // A game lost in the final: every board question right, the final wrong with everything staked.
  NewGameFromTheMenu();
  if (HasFatalFailure()) return;
  PlayBoard();
  Tick(3.0);
  PlayBoard();
  Tick(2.0);
  PlayFinal(false);
  if (HasFatalFailure()) return;
  Tick(13.1);
  ASSERT_TRUE(Visible("canvasGameOver"));
  BackToTheMenu("ButtonMenu[1]");
  if (HasFatalFailure()) return;

  // A game left by the exit after a few answers counts for nothing.
  NewGameFromTheMenu();
  if (HasFatalFailure()) return;
  PlayBoard();
  Tick(1.0);  // the second stage announced, the break's cover gone
  Key();
  Tick(0.1);  // the key acts in the next frame: the exit confirmation opens
  ASSERT_EQ(Press("ButtonExitYes"), "ButtonExitYes");
  ExpectScene("menu");
  EXPECT_EQ(HistoryRows("History"), 2);

  OpenStatistics();
  EXPECT_FALSE(Visible("textEmpty"));
  EXPECT_EQ(Text("textPlayed"), "2");
  EXPECT_EQ(Text("textWon"), "1");
  EXPECT_EQ(Text("textLost"), "1");
  EXPECT_EQ(Text("textBest"), std::to_string(won));
  EXPECT_EQ(Text("textStreak"), "1");
  EXPECT_EQ(Text("textLongestStreak"), "1");
  for (int level = 1; level <= 3; ++level) EXPECT_EQ(Text("textLevel[" + std::to_string(level) + "]"), "100%");
  EXPECT_EQ(Text("textLevel[0]"), "50%");  // the final: one right, one wrong
  EXPECT_TRUE(Text("bestCategories[0]").starts_with("100%  ")) << Text("bestCategories[0]");
  // Today's bar is the tallest; the other days had no game.
  EXPECT_DOUBLE_EQ(Get("chartBar[13]")["h"].get<double>(), 150);
  EXPECT_DOUBLE_EQ(Get("chartBar[12]")["h"].get<double>(), 4);
  EXPECT_EQ(Text("chartDay[13]"), "15");

  ASSERT_EQ(Press("ButtonStatsBack"), "ButtonStatsBack");
  ExpectScene("menu");
  OpenStatistics();
  Key();
  ExpectScene("menu");
}

TEST_F(Statistics, AProgramKilledMidGameLeavesNoHistory) {
  Register("Przerwany", "Piotr", 1, 1);
  if (HasFatalFailure()) return;
  Tick(0.6);
  PlayBoard();  // nine answers given
  if (HasFatalFailure()) return;
  app->Kill();
  EXPECT_EQ(HistoryRows("History"), 0);
  EXPECT_EQ(HistoryRows("HistoryAnswer"), 0);

  StartProgram();
  ASSERT_EQ(Do({{"tick", 1.5}})["scene"], "menu");
  OpenStatistics();
  EXPECT_EQ(Text("textPlayed"), "0");
  EXPECT_EQ(Text("textLevel[1]"), "–");
  Key();
  ExpectScene("menu");
}

// ---------------------------------------------------------------------------------------------
// sound effects

class SoundEffects : public Story {
 protected:
  // The effects started so far (the last ones), by their names.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    const Json boot = Fields("BootScene");
    for (const Json& clip : boot["effects"]["played"]) {
      const std::string path = clip;
      names.push_back(path.substr(path.rfind('/') + 1));
    }
    return names;
  }
  std::string Last() {
    const auto played = Played();
    return played.empty() ? "" : played.back();
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // The first cell of the board, answered right (a wager at its least stake); the effect heard
  // when the question is taken, and the one heard when the answer is shown.
  std::pair<std::string, std::string> TakeTheFirstCell() {
    EXPECT_EQ(Press("grzybek"), "grzybek");
    Tick(0.5);
    EXPECT_EQ(Press("buttonsQuestions[0]"), "buttonsQuestions[0]");
    if (Visible("canvasCategory")) {
      Tick(1.1);
      EXPECT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
    } else {
      EXPECT_EQ(Press("grzybek"), "grzybek");
    }
    const std::string taken = Last();
    const Json game = Fields("GameManager");
    int right = 0;
    while (right < 3 && game["answersArray"][right] != game["rowAnswer"]) ++right;
    const std::string answer = "ButtonAnswer[" + std::to_string(right) + "]";
    EXPECT_EQ(Press(answer), answer);
    Tick(0.9);
    EXPECT_NE(Last(), "right") << "shown with the green answer, a second after the press";
    Tick(0.2);
    return {taken, Last()};
  }
  void SwitchEffects() {
    ASSERT_EQ(Press("ButtonSettings"), "ButtonSettings");
    Tick(0.5);
    Do({{"toggle", "ToggleEffects"}});
    ASSERT_EQ(Press("ButtonBack"), "ButtonBack");
    Tick(0.5);
  }
};

TEST_F(SoundEffects, AGameSoundsAsItIsPlayedAndIsSilentWithTheSwitchOff) {
  EXPECT_TRUE(Fields("BootScene")["effects"]["on"]);
  Register("Dźwięk", "Dorota", 0, 1);
  if (HasFatalFailure()) return;
  Tick(0.6);

  // A won game: the final's stake and tiles, then the win with its panel, and the day's total
  // counted up on the menu.
  WinAGame();
  if (HasFatalFailure()) return;
  const std::vector<std::string> final = Played();
  EXPECT_TRUE(Has(final, "stake"));
  EXPECT_TRUE(Has(final, "tile"));
  EXPECT_FALSE(Has(final, "win")) << "not before the win panel";
  Tick(9.0);
  ASSERT_TRUE(Visible("canvasWin"));
  // The user's right final answer sounds with its light, then the win with its panel.
  const std::vector<std::string> won = Played();
  ASSERT_GE(won.size(), 2u);
  EXPECT_EQ(won[won.size() - 2], "right");
  EXPECT_EQ(won.back(), "win");
  ASSERT_EQ(Press("ButtonMenu[0]"), "ButtonMenu[0]");
  ASSERT_EQ(PathTo("menu"), (std::vector<std::string>{"loader", "menu"}));
  Tick(0.1);
  EXPECT_EQ(Last(), "countup");

  // The buzzer (or a wager's stake) as a question is taken, the right answer as it is shown.
  ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
  ASSERT_EQ(PathTo("game"), (std::vector<std::string>{"player", "game"}));
  Tick(0.6);
  const auto [taken, shown] = TakeTheFirstCell();
  EXPECT_TRUE(taken == "buzzer" || taken == "stake") << taken;
  EXPECT_EQ(shown, "right");
  Key();
  Tick(0.1);
  ASSERT_EQ(Press("ButtonExitYes"), "ButtonExitYes");
  ExpectScene("menu");

  // Switched off in the settings panel and kept in the settings row: a game makes no sound.
  SwitchEffects();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(Fields("BootScene")["effects"]["on"]);
  const std::vector<std::string> heard = Played();
  ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
  ASSERT_EQ(PathTo("game"), (std::vector<std::string>{"player", "game"}));
  Tick(0.6);
  TakeTheFirstCell();
  EXPECT_EQ(Played(), heard);
}

}  // namespace
