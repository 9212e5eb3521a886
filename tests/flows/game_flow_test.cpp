// Whole games through the automation console, in the whole app: the boot scene's service
// object with its music, test switches and interstitials (the simulated SDK, an ad ready 0.5 s
// after each request), the game scene, and the moves through the loader scene.
//
//   GameFlow          the app as main assembles it under --drive, with a stored profile
//   a whole game      both stages played to the final's announcement, with the ad breaks; then
//                     the final to the win (recorded and submitted) or to the game-over panel
//   test switches     the answers' order, the game that opens in the final round
//   leaving           play again and back to the menu, through the loader scene
//   score service     a won game accepted and ranked by the project's own service, and the
//                     win panel saying so
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "AssembledGame.h"
#include "Config.h"
#include "Database/DataFiles.h"
#include "Database/Model/Settings.h"
#include "HttpTesting.h"
#ifdef TELETURNIEJ_SERVER_BINARY
#include "ScoreServiceProcess.h"
#endif
#include "InProcessGame.h"
#include "LoopbackServer.h"
#include "Options.h"
#include "Scripts/Gameplay/GameManager.h"
#include "TempFolder.h"
#include "TileSpelling.h"
#include "TlsCertificate.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "platform/Database.h"
#include "platform/Json.h"

namespace {

using platform::Json;

class GameFlow : public ::testing::Test, protected InProcessGame {
 protected:
  void SetUp() override {
    DataFiles::SetDataFolder(data.Path());
    {
      platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
      ASSERT_TRUE(db.Init());
      db.Execute("UPDATE Settings SET User_name = 'Ala', User_gender = 'k', User_avatar = '2', User_username = 'ala', "
                 "User_id = '17' WHERE Id = 1");
    }
    Options options;
    options.drive = true;
    options.seed = 21;
    options.ads = SimulatedAds::Ready;
    options.consent = platform::ads::ConsentStatus::NotRequired;
    options.consentForm = std::optional<double>();
    // The score service on loopback, its certificate trusted by the app's web client.
    http_testing::UnsetProxies();
    Config::SetServiceBaseAddress(service.Url(""));
    Assemble(options, DrivenHost({.caFile = data.Write("service.pem", tls_testing::Pem(served)).string()}));
    StartApp();
    Tick(2.0);
    ASSERT_EQ(Do({{"scene", true}})["scene"], "menu");
  }

  void TearDown() override {
    Close();  // the app ends before its services
    Config::SetServiceBaseAddress(builtInServiceAddress);
  }

  Json Game() { return Fields("GameManager"); }
  Json Boot() { return Fields("BootScene"); }

  // Ticks in small steps; closes every interstitial that shows and counts them.
  void TickClosingAds(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      Tick(0.1);
      if (Boot()["interstitial"] == "showing") {
        ++adsShown;
        Do({{"ad", "close"}});
      }
    }
  }

  // The user takes every cell of the board in order: a wager at its least stake, otherwise a
  // buzz before any opponent; always the right answer, wherever the shuffle put it.
  void PlayBoard() {
    ASSERT_EQ(Press("grzybek"), "grzybek");
    TickClosingAds(0.5);
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE("cell " + std::to_string(n));
      ASSERT_EQ(Press("buttonsQuestions[" + std::to_string(n - 1) + "]"), "buttonsQuestions[" + std::to_string(n - 1) + "]");
      if (Visible("canvasCategory")) {  // a wager cell: the panel comes a second later
        TickClosingAds(1.1);
        ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
      } else {
        ASSERT_EQ(Press("grzybek"), "grzybek");
      }
      GameManager& gm = *GameManager::Instance();
      const int right = gm.GetCorrectSelectedByAnswerText(gm.rowAnswer);
      rightNotOnA = rightNotOnA || right != 0;
      ASSERT_EQ(Press("ButtonAnswer[" + std::to_string(right) + "]"), "ButtonAnswer[" + std::to_string(right) + "]");
      TickClosingAds(4.5);
    }
  }

  // The results sent to the service (the menu the game was reached through asks for its top
  // three there too).
  std::size_t Submissions() const { return service.ReceivedFor("/zuchwal/API_TEST/saveScore.php").size(); }

  // Both stages played, the final announced.
  void PlayToTheFinal() {
    Do({{"open", "game"}});
    TickClosingAds(0.6);
    PlayBoard();
    TickClosingAds(3.0);
    PlayBoard();
    TickClosingAds(2.0);
  }

  // The final as a player plays it: the least stake and the tiles that spell the first
  // accepted answer, or all in and one wrong tile; then the end press.
  void PlayFinal(bool right) {
    ASSERT_EQ(Press("grzybek"), "grzybek");
    TickClosingAds(2.6);
    ASSERT_TRUE(Visible("canvasBonus"));
    if (!right) Do({{"slide", "bonusSlider"}, {"value", Get("bonusSlider")["max"]}});
    ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
    TickClosingAds(2.0);
    const Json question = Game()["finalQuestion"];
    const std::string answer = question["Answer"].get<std::string>();
    std::vector<std::string> tiles;
    for (int i = 0; i < 12; ++i) tiles.push_back(Get("buttonsFinal[" + std::to_string(i) + "]")["children"][0]["text"]);
    if (right) {
      const auto spelling = tile_spelling::TilesSpelling(tiles, answer.substr(0, answer.find(',')));
      ASSERT_TRUE(spelling.has_value()) << answer;
      for (int i : *spelling) PressTile(tiles[i]);
    } else {
      // A tile that is no accepted answer on its own.
      const std::string accepted = "," + tile_spelling::WithoutBlanks(answer) + ",";
      const auto wrong = std::find_if(tiles.begin(), tiles.end(), [&](const std::string& tile) {
        return !tile.empty() && accepted.find("," + tile_spelling::WithoutBlanks(tile) + ",") == std::string::npos;
      });
      ASSERT_NE(wrong, tiles.end());
      PressTile(*wrong);
    }
    TickClosingAds(0.5);
    ASSERT_EQ(Press("finalEnd"), "finalEnd");
  }

  // Presses the tile that shows this text.
  void PressTile(const std::string& text) {
    for (int i = 0; i < 12; ++i) {
      const std::string id = "buttonsFinal[" + std::to_string(i) + "]";
      if (Get(id)["children"][0]["text"] == text) {
        ASSERT_EQ(Press(id), id);
        return;
      }
    }
    FAIL() << "no tile shows " << text;
  }

  // --- keys alone

  // The id of what took the key, or "" when nothing did.
  std::string Key(const std::string& name) {
    Json hit = Do({{"key", name}})["hit"];
    return hit.is_string() ? hit.get<std::string>() : "";
  }
  // Arrow keys until the keyboard focus is on the element: up or down to its row, then along.
  void FocusOn(const std::string& id) {
    for (int step = 0; step < 30; ++step) {
      engine::Element* focus = app->KeyboardFocus();
      engine::Element* target = app->ActiveScene().Find(id);
      if (!target) target = app->OverlayScene().Find(id);
      ASSERT_NE(target, nullptr) << id;
      if (focus == target) return;
      std::string key = "down";
      if (focus) {
        const engine::Vec2 from = focus->WorldPosition(), to = target->WorldPosition();
        if (std::abs(to.y - from.y) > 1) key = to.y > from.y ? "up" : "down";
        else key = to.x < from.x ? "left" : "right";
      }
      Key(key);
    }
    FAIL() << "the arrows do not reach " << id;
  }
  void Choose(const std::string& id) {
    FocusOn(id);
    ASSERT_EQ(Key("return"), id);
  }
  // Ticks in small steps; closes every interstitial that shows with its close button.
  void TickClosingAdsByKeys(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      Tick(0.1);
      if (Boot()["interstitial"] == "showing") {
        ++adsShown;
        Choose("interstitialClose");
      }
    }
  }
  // PlayBoard by keys: the arrows and return pick each cell, return confirms the least stake,
  // space buzzes, a digit or a letter answers.
  void PlayBoardByKeys() {
    ASSERT_EQ(Key("space"), "grzybek");
    TickClosingAdsByKeys(0.5);
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE("cell " + std::to_string(n));
      Choose("buttonsQuestions[" + std::to_string(n - 1) + "]");
      if (Visible("canvasCategory")) {
        TickClosingAdsByKeys(1.1);
        ASSERT_EQ(Key("return"), "ButtonBonusOK");
      } else {
        ASSERT_EQ(Key("space"), "grzybek");
      }
      GameManager& gm = *GameManager::Instance();
      const int right = gm.GetCorrectSelectedByAnswerText(gm.rowAnswer);
      const std::string key = n % 2 ? std::string(1, static_cast<char>('1' + right)) : std::string(1, static_cast<char>('a' + right));
      ASSERT_EQ(Key(key), "ButtonAnswer[" + std::to_string(right) + "]");
      TickClosingAdsByKeys(4.5);
    }
  }

  int TotalScore() {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    db.Init();
    return db.QueryFirst<Settings>("select Total_score from Settings where Id = 1").Total_score;
  }

#ifdef TELETURNIEJ_SERVER_BINARY
  // Ends after the app, whose web client may still hold a connection to it.
  std::unique_ptr<ScoreServiceProcess> realService;
#endif
  const std::string builtInServiceAddress = Config::ServiceBaseAddress();
  tls_testing::Certificate served = tls_testing::MakeCertificate({});
  LoopbackServer service{[](const LoopbackServer::Request&) { return LoopbackServer::Reply{.body = R"({"msg": "ok"})"}; },
                         &served};
  TempFolder data;
  int adsShown = 0;
  bool rightNotOnA = false;
};

TEST_F(GameFlow, WholeGameReachesTheFinalWithThreeAdBreaks) {
  Do({{"open", "game"}});
  // The game music restarts and an interstitial is asked for; it is ready half a second later.
  Json boot = Boot();
  EXPECT_EQ(boot["music"]["clip"], "sounds/game");
  EXPECT_TRUE(boot["music"]["playing"]);
  EXPECT_EQ(boot["currentAudioClip"], "game");
  TickClosingAds(0.6);
  EXPECT_EQ(Boot()["interstitial"], "loaded");

  PlayBoard();
  TickClosingAds(3.0);
  EXPECT_EQ(Game()["stage"], 200);
  PlayBoard();
  TickClosingAds(2.0);

  Json s = Game();
  EXPECT_EQ(s["stage"], 300);
  EXPECT_EQ(s["gameStage"], "START");
  EXPECT_GE(s["playerScore"][0], 200);
  EXPECT_EQ(adsShown, 3);
  // With the service object's shuffle on, the right answer is not always on button A.
  EXPECT_TRUE(rightNotOnA);
}

// The first break comes as an opponent is to choose the next cell. The ad stops the app as a
// phone's does: twenty seconds under it, the opponent neither picks nor answers, no score
// moves, no clock runs; once it closes the opponent picks and the game goes on.
TEST_F(GameFlow, AnAdBreakStopsTheGameUntilTheAdCloses) {
  Do({{"open", "game"}});
  TickClosingAds(0.6);
  ASSERT_EQ(Press("grzybek"), "grzybek");
  TickClosingAds(0.5);
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("cell " + std::to_string(n));
    ASSERT_EQ(Press("buttonsQuestions[" + std::to_string(n - 1) + "]"), "buttonsQuestions[" + std::to_string(n - 1) + "]");
    ASSERT_EQ(Press("grzybek"), "grzybek");
    GameManager& gm = *GameManager::Instance();
    const int right = gm.GetCorrectSelectedByAnswerText(gm.rowAnswer);
    ASSERT_EQ(Press("ButtonAnswer[" + std::to_string(right) + "]"), "ButtonAnswer[" + std::to_string(right) + "]");
    if (n == 1) TickClosingAds(4.5);
  }
  Do({{"set", {{"GameManager.currentChooser", 1}}}});  // the opponent chooses the third cell
  for (int step = 0; step < 60 && Boot()["interstitial"] != "showing"; ++step) Tick(0.1);
  ASSERT_EQ(Boot()["interstitial"], "showing");
  ASSERT_EQ(adsShown, 0);
  const Json before = Game();
  const Json beforeBoard = Get("buttonsQuestions[2]")["active"];
  const double shownAt = Do({{"tick", 0}})["time"];

  const Json reply = Do({{"tick", 20}});
  EXPECT_EQ(reply["time"], shownAt) << "the app's clock stood";
  EXPECT_EQ(reply["paused"], true);
  const Json under = Game();
  for (const char* field : {"playerScore", "currentQuestion", "currentPlayer", "questionCounter", "gameStage"})
    EXPECT_EQ(under[field], before[field]) << field;
  EXPECT_EQ(Get("buttonsQuestions[2]")["active"], beforeBoard);
  EXPECT_EQ(Boot()["interstitial"], "showing");

  Do({{"ad", "close"}});
  EXPECT_FALSE(Do({{"tick", 0.1}}).contains("paused"));
  for (int step = 0; step < 60 && Game()["currentQuestion"] == before["currentQuestion"]; ++step) Tick(0.1);
  EXPECT_NE(Game()["currentQuestion"], before["currentQuestion"]) << "the opponent picked once the ad closed";
  EXPECT_GT(Do({{"tick", 0}})["time"].get<double>(), shownAt + 1.4);
  EXPECT_LT(Do({{"tick", 0}})["time"].get<double>(), shownAt + 1.7) << "1.5 s after the ad, as it stood";
}

// A whole game through its final, played to the win or to the game-over panel.
TEST_F(GameFlow, WholeGamePlaysThroughItsFinalToItsResult) {
  struct Case {
    const char* name;
    bool right;
  };
  for (const Case& c : {Case{"the right answer, the least stake: a win", true},
                        Case{"a wrong answer, all in: game over", false}}) {
    SCOPED_TRACE(c.name);
    PlayToTheFinal();
    const int totalBefore = TotalScore();
    PlayFinal(c.right);
    TickClosingAds(13.1);
    const Json s = Game();
    const int user = s["playerScore"][0];
    EXPECT_EQ(Visible("canvasWin"), c.right);
    EXPECT_EQ(Visible("canvasGameOver"), !c.right);
    EXPECT_EQ(TotalScore(), totalBefore + (c.right ? user : 0));
    if (c.right) {
      EXPECT_GT(user, s["playerScore"][1]);
      EXPECT_GT(user, s["playerScore"][2]);
      for (int pass = 0; pass < 200 && Submissions() == 0; ++pass) {
        Web().Step();
        Web().Wait(20);
      }
    } else {
      EXPECT_EQ(user, 0);  // all of it lost
    }
    EXPECT_EQ(Submissions(), c.right ? 1u : 0u);
    service.Clear();
  }
}

// From the menu's play button to the win panel's menu button, by keys alone.
TEST_F(GameFlow, KeysAlonePlayAWholeGameFromTheMenuToTheWin) {
  Choose("ButtonMenuGame");
  for (int i = 0; i < 20 && Scene() != "game"; ++i) Tick(0.1);
  ASSERT_EQ(Scene(), "game");
  TickClosingAdsByKeys(0.6);
  PlayBoardByKeys();
  TickClosingAdsByKeys(3.0);
  PlayBoardByKeys();
  TickClosingAdsByKeys(2.0);
  EXPECT_EQ(adsShown, 3);

  ASSERT_EQ(Key("space"), "grzybek");
  TickClosingAdsByKeys(2.6);
  ASSERT_TRUE(Visible("canvasBonus"));
  ASSERT_EQ(Key("return"), "ButtonBonusOK");
  TickClosingAdsByKeys(2.0);
  const std::string answer = Game()["finalQuestion"]["Answer"];
  std::vector<std::string> tiles;
  for (int i = 0; i < 12; ++i) tiles.push_back(Get("buttonsFinal[" + std::to_string(i) + "]")["children"][0]["text"]);
  const auto spelling = tile_spelling::TilesSpelling(tiles, answer.substr(0, answer.find(',')));
  ASSERT_TRUE(spelling.has_value()) << answer;
  // A tile too many, taken back by backspace, then the answer.
  Choose("buttonsFinal[" + std::to_string((*spelling)[0]) + "]");
  TickClosingAdsByKeys(0.6);
  ASSERT_EQ(Key("backspace"), "finalDelete");
  EXPECT_EQ(Game()["finalAnswer"], "");
  TickClosingAdsByKeys(0.6);
  for (int i : *spelling) Choose("buttonsFinal[" + std::to_string(i) + "]");
  TickClosingAdsByKeys(0.6);
  Choose("finalEnd");
  TickClosingAdsByKeys(13.1);
  ASSERT_TRUE(Visible("canvasWin"));
  Choose("ButtonMenu[0]");
  TickClosingAdsByKeys(2.0);
  EXPECT_EQ(Scene(), "menu");
}

#ifdef TELETURNIEJ_SERVER_BINARY
// The project's own score service on loopback, on the game's clock and serving the certificate
// the app trusts: a won game's submission is accepted, and the day's ranking lists its score.
TEST_F(GameFlow, AWonGameIsAcceptedByTheScoreServiceAndRanked) {
  PlayToTheFinal();
  realService = std::make_unique<ScoreServiceProcess>(std::vector<std::string>{
      "--clock", std::to_string(GameManager::CurrentTime()), "--tls-cert",
      data.Write("real-cert.pem", tls_testing::Pem(served)).string(), "--tls-key",
      data.Write("real-key.pem", tls_testing::KeyPem(served)).string()});
  const ScoreServiceProcess& real = *realService;
  Config::SetServiceBaseAddress(real.BaseUrl());
  PlayFinal(true);
  TickClosingAds(4.1);
  const int user = Game()["playerScore"][0];
  ASSERT_TRUE(user > Game()["playerScore"][1] && user > Game()["playerScore"][2]);
  for (int pass = 0; pass < 300 && Web().ActiveTransfers() > 0; ++pass) {
    Web().Step();
    Web().Wait(20);
  }
  ASSERT_EQ(Web().ActiveTransfers(), 0);

  platform::HttpClient client(platform::HttpSettings{.caFile = data.Path().string() + "/service.pem"});
  auto ranking = client.Get(real.BaseUrl() + "/zuchwal/API_TEST/ranking.php?system=a&time=d");
  http_testing::Finish(client, *ranking);
  ASSERT_EQ(ranking->Result().outcome, platform::HttpOutcome::Success) << ranking->Result().error;
  const Json reply = Json::parse(ranking->Result().body);
  EXPECT_EQ(reply["msg"], "ok") << reply.dump();
  ASSERT_EQ(reply["scores"].size(), 1u) << reply.dump() << "\n" << real.Lines().back();
  EXPECT_EQ(reply["scores"][0]["username"], "ala");
  EXPECT_EQ(reply["scores"][0]["score"], user);
  // The win panel says where the score went.
  TickClosingAds(9.5);
  ASSERT_TRUE(Visible("canvasWin"));
  EXPECT_EQ(Text("winSubmission"), "WYNIK ZAPISANY W RANKINGU");
}
#endif

TEST_F(GameFlow, OnlyFinalSwitchOpensTheGameInTheFinalRound) {
  Do({{"set", {{"BootScene.debugOnlyFinal", true}}}});
  Do({{"open", "game"}});
  Tick(0.6);
  Json s = Game();
  EXPECT_EQ(s["stage"], 300);
  EXPECT_EQ(s["gameStage"], "START");
  EXPECT_EQ(s["playerScore"], Json({1000, 1000, 1000}));
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Do({{"get", "textScore[" + std::to_string(p) + "]"}})["element"]["text"], "1000");
  EXPECT_TRUE(Visible("startCloud"));
  EXPECT_EQ(Do({{"get", "textStart"}})["element"]["text"], "Rozpoczynamy finał!");
  EXPECT_FALSE(Visible("canvasCategory"));
}

TEST_F(GameFlow, ResultPanelButtonsGoThroughTheLoaderScene) {
  struct Case {
    std::string button;
    std::string action;
    std::string target;
  };
  for (const Case& c : std::vector<Case>{{"ButtonRetry[1]", "game", "game"}, {"ButtonMenu[1]", "menu", "menu"}}) {
    Do({{"open", "game"}});
    Tick(0.6);
    GameManager::Instance()->ShowGameOver();
    Tick(0.4);
    ASSERT_EQ(Press(c.button), c.button);
    Tick(0.05);
    EXPECT_EQ(Scene(), "loader") << c.button;
    TickClosingAds(2.0);
    EXPECT_EQ(Scene(), c.target) << c.button;
    EXPECT_EQ(Boot()["onChangeSceneAction"], "") << c.button;
  }
  // A game opened again starts afresh.
  Do({{"open", "game"}});
  EXPECT_EQ(Game()["stage"], 100);
  EXPECT_EQ(Game()["playerScore"], Json({200, 100, 100}));
}

TEST_F(GameFlow, ExitConfirmedGoesStraightToTheMenu) {
  Do({{"open", "game"}});
  Tick(0.6);
  ASSERT_EQ(Press("ButtonGameBack"), "ButtonGameBack");
  ASSERT_EQ(Press("ButtonExitYes"), "ButtonExitYes");
  Tick(0.05);
  EXPECT_EQ(Scene(), "menu");
  EXPECT_EQ(adsShown, 0);
}

}  // namespace
