// The automation console of the real program: build/teleturniej --drive as its own process,
// commands written to its standard input a line at a time, one reply line read per command.
//
//   replies          every reply one JSON line with "ok"; refused commands leave the app running
//   ending           quit, end of input, a bad option
//   boot             the menu at 1.5 s; the consent form and its stored answer
//   game             the first stage's start; the same seed gives the same moves
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ConsoleProcess.h"
#include "HttpTesting.h"
#include "LoopbackServer.h"
#include "SubmissionTesting.h"
#include "TempFolder.h"
#include "TileSpelling.h"
#include "TlsCertificate.h"
#include "platform/Json.h"

namespace {

using platform::Json;

// ---------------------------------------------------------------------------------------------
// Fixture

class ConsoleProcessTest : public testing::Test {
 protected:
  // The console on a fresh data folder, a fixed seed and wall clock, consent given already.
  static std::vector<std::string> Drive(const TempFolder& data, std::vector<std::string> more = {},
                                        const std::string& seed = "5") {
    std::vector<std::string> arguments = {"--drive", "--data", data.Path().string(), "--seed", seed, "--clock", "1700000000"};
    if (std::find(more.begin(), more.end(), "--consent") == more.end())
      more.insert(more.end(), {"--consent", "obtained"});
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }

  TempFolder data;
};

// ---------------------------------------------------------------------------------------------
// replies

TEST_F(ConsoleProcessTest, RefusedCommandsSayWhyAndTheAppGoesOn) {
  struct Case {
    std::string line;
    std::string mentions;  // a word that the error names, "" for no check
  };
  const Case cases[] = {
      {"garbage", ""},
      {R"({"tick": )", ""},
      {"[1, 2]", ""},
      {R"("tick")", ""},
      {R"({"jump": 1})", "jump"},
      {R"({"tick": -1})", ""},
      {R"({"tick": 1, "get": "textScore[0]"})", ""},
      {R"({"get": "nope"})", "nope"},
      {R"({"press": "nope"})", "nope"},
      {R"({"toggle": "nope"})", "nope"},
      {R"({"slide": "nope", "value": 1})", "nope"},
      {R"({"type": "nope", "text": "Ala"})", "nope"},
      {R"({"state": "Nobody"})", "Nobody"},
      {R"({"open": "nowhere"})", "nowhere"},
      {R"({"ad": "close"})", ""},
      {R"({"consent": "accept"})", ""},
  };
  ConsoleProcess console(Drive(data));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Json reply = console.SendText(c.line);
    EXPECT_FALSE(reply["ok"].get<bool>()) << reply.dump();
    if (!c.mentions.empty()) {
      EXPECT_NE(reply.value("error", "").find(c.mentions), std::string::npos) << reply.dump();
    }
    // The app is still there and its clock where it was.
    const Json scene = console.SendText(R"({"scene": true})");
    EXPECT_TRUE(scene["ok"].get<bool>()) << scene.dump();
    EXPECT_EQ(scene["scene"], "boot");
  }
  EXPECT_DOUBLE_EQ(console.Do({{"tick", 0.1}})["time"].get<double>(), 0.1);
  EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
  EXPECT_EQ(console.UnreadOutput(), "");
}

TEST_F(ConsoleProcessTest, AcceptedCommandsReplyOkWithTheirFields) {
  struct Case {
    Json command;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {{{"tick", 0.5}}, {"time", "scene"}},
      {{{"frame", 0.25}}, {"time", "scene"}},
      {{{"scene", true}}, {"scene", "quit"}},
      {{{"dump", true}}, {"element"}},
      {{{"state", "BootScene"}}, {"fields"}},
      {{{"log", true}}, {"lines"}},
      {{{"opened", true}}, {"urls"}},
      {{{"key", "back"}}, {}},
      {{{"set", {{"BootScene.debugOnlyFinal", false}}}}, {}},
  };
  ConsoleProcess console(Drive(data));
  for (const Case& c : cases) {
    const Json reply = console.Do(c.command);
    for (const std::string& field : c.fields)
      EXPECT_TRUE(reply.contains(field)) << c.command.dump() << " -> " << reply.dump();
  }
  EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
}

// ---------------------------------------------------------------------------------------------
// ending

TEST_F(ConsoleProcessTest, QuitAndTheEndOfInputEndTheProgramWithStatusZero) {
  struct Case {
    const char* name;
    std::vector<Json> script;
    bool quit;  // else the input just ends
  };
  const std::vector<Json> inGame = {{{"tick", 1.5}}, {{"open", "game"}}, {{"tick", 0.6}}, {{"press", "grzybek"}}};
  const Case cases[] = {
      {"quit at once", {}, true},
      {"quit in a game", inGame, true},
      {"input ends at once", {}, false},
      {"input ends during boot", {{{"tick", 0.7}}}, false},
      {"input ends in a game", inGame, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ConsoleProcess console(Drive(folder));
    for (const Json& command : c.script) console.Do(command);
    if (c.quit) console.Do({{"quit", true}});
    EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
    EXPECT_EQ(console.UnreadOutput(), "");  // nothing after the last reply
  }
}

TEST_F(ConsoleProcessTest, ABadOptionEndsWithStatusTwoAndAMessage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string named;  // what the message names
  };
  const Case cases[] = {
      {{"--drive", "--bogus"}, "--bogus"},
      {{"--drive", "--seed", "minus"}, "minus"},
      {{"--drive", "--seed", "-1"}, "-1"},
      {{"--drive", "--consent", "maybe"}, "maybe"},
      {{"--drive", "--consent-form", "never"}, "never"},
      {{"--drive", "--ads", "always"}, "always"},
      {{"--drive", "--platform", "console"}, "console"},
      {{"--drive", "--screen", "big"}, "big"},
      {{"--drive", "--clock", "soon"}, "soon"},
      {{"--drive", "--data"}, "--data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ConsoleProcess console(c.arguments);
    EXPECT_EQ(console.Finish(), 2);
    EXPECT_NE(console.ErrorText().find(c.named), std::string::npos) << console.ErrorText();
    EXPECT_EQ(console.UnreadOutput(), "");
  }
}

// ---------------------------------------------------------------------------------------------
// boot

TEST_F(ConsoleProcessTest, BootReachesTheMenuAtOneAndAHalfSeconds) {
  ConsoleProcess console(Drive(data));
  EXPECT_EQ(console.Do({{"tick", 1.4}})["scene"], "boot");
  const Json menu = console.Do({{"tick", 0.1}});
  EXPECT_EQ(menu["scene"], "menu");
  EXPECT_DOUBLE_EQ(menu["time"].get<double>(), 1.5);

  const Json consent = console.Do({{"state", "BootScene"}})["fields"]["consent"];
  EXPECT_EQ(consent["status"], "obtained");
  EXPECT_EQ(consent["form"], "none");
  EXPECT_FALSE(console.Send({{"get", "consentForm"}})["ok"].get<bool>());  // no form over the menu
  EXPECT_EQ(console.Do({{"opened", true}})["urls"], Json::array());
  EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
}

TEST_F(ConsoleProcessTest, ConsentAcceptedInTheFormIsKeptInTheDataFolder) {
  {
    ConsoleProcess console(Drive(data, {"--consent", "required"}));
    EXPECT_EQ(console.Do({{"tick", 1.5}})["scene"], "menu");
    Json consent = console.Do({{"state", "BootScene"}})["fields"]["consent"];
    EXPECT_EQ(consent["status"], "required");
    EXPECT_EQ(consent["form"], "showing");
    EXPECT_TRUE(console.Do({{"get", "consentForm"}})["element"]["visible"].get<bool>());

    console.Do({{"consent", "accept"}});
    EXPECT_EQ(console.Do({{"state", "BootScene"}})["fields"]["consent"]["status"], "obtained");
    // The form's dismissal reaches the game at the next frame, as the SDK's completions do.
    EXPECT_EQ(console.Do({{"tick", 0.1}})["scene"], "menu");
    consent = console.Do({{"state", "BootScene"}})["fields"]["consent"];
    EXPECT_EQ(consent["status"], "obtained");
    EXPECT_NE(consent["form"], "showing");
    EXPECT_FALSE(console.Send({{"get", "consentForm"}})["ok"].get<bool>());
    EXPECT_FALSE(console.Send({{"consent", "accept"}})["ok"].get<bool>());  // nothing left to accept
    EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
  }
  // The next run on the same data folder: the stored answer wins over the status at start.
  ConsoleProcess again(Drive(data, {"--consent", "required"}));
  EXPECT_EQ(again.Do({{"tick", 1.5}})["scene"], "menu");
  const Json consent = again.Do({{"state", "BootScene"}})["fields"]["consent"];
  EXPECT_EQ(consent["status"], "obtained");
  EXPECT_NE(consent["form"], "showing");
  EXPECT_FALSE(again.Send({{"get", "consentForm"}})["ok"].get<bool>());
  EXPECT_EQ(again.Finish(), 0) << again.ErrorText();
}

// ---------------------------------------------------------------------------------------------
// game

TEST_F(ConsoleProcessTest, AGameOpensAtTheStartOfTheFirstStage) {
  ConsoleProcess console(Drive(data));
  console.Do({{"tick", 1.5}});
  EXPECT_EQ(console.Do({{"open", "game"}})["scene"], "game");
  const Json game = console.Do({{"state", "GameManager"}})["fields"];
  EXPECT_EQ(game["playerScore"], Json({200, 100, 100}));
  EXPECT_EQ(game["playerLife"], Json({3, 3, 3}));
  EXPECT_EQ(game["stage"], 100);
  EXPECT_EQ(game["gameStage"], "START");
  EXPECT_EQ(console.Do({{"get", "textGrzybek"}})["element"]["text"], "START");
  EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
}

// The loader's ad stops the app while it is up: kept up 5 s, the loader still stands at its
// 0.8 s, and its move at 1 s comes 0.2 s after the ad closes.
TEST_F(ConsoleProcessTest, TheLoadersAdStopsItsTimelineUntilItCloses) {
  ConsoleProcess console(Drive(data, {"--ads", "ready"}));
  console.Do({{"tick", 1.5}});
  console.Do({{"open", "game"}});  // the game asks for its ad
  console.Do({{"tick", 0.6}});
  ASSERT_EQ(console.Do({{"state", "BootScene"}})["fields"]["interstitial"], "loaded");
  console.Do({{"set", {{"BootScene.onChangeSceneAction", "rules"}}}});
  ASSERT_EQ(console.Do({{"open", "loader"}})["scene"], "loader");
  const double opened = console.Do({{"tick", 0}})["time"];
  console.Do({{"tick", 0.81}});
  ASSERT_EQ(console.Do({{"state", "BootScene"}})["fields"]["interstitial"], "showing");
  const Json shown = console.Do({{"tick", 0}});

  const Json under = console.Do({{"tick", 5}});
  EXPECT_EQ(under["scene"], "loader");
  EXPECT_EQ(under["time"], shown["time"]) << "the app's clock stood";
  EXPECT_EQ(under["paused"], true);
  EXPECT_TRUE(console.Do({{"ad", "close"}})["ok"]);

  const Json before = console.Do({{"tick", opened + 0.95 - shown["time"].get<double>()}});
  EXPECT_EQ(before["scene"], "loader");
  EXPECT_FALSE(before.contains("paused"));
  EXPECT_EQ(console.Do({{"tick", 0.1}})["scene"], "rules");
  EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
}

// A few moves of a game, and the replies: START, the first cell, its question and answers.
constexpr std::size_t kQuestionReply = 9, kAnswerAReply = 10, kGameReply = 14;
std::vector<Json> PlayOpening(const std::vector<std::string>& arguments) {
  const std::vector<Json> script = {
      {{"tick", 1.5}},
      {{"open", "game"}},
      {{"tick", 0.6}},
      {{"press", "grzybek"}},
      {{"tick", 0.5}},
      {{"press", "buttonsQuestions[0]"}},
      {{"get", "canvasCategory"}},
      {{"press", "grzybek"}},
      {{"tick", 0.5}},
      {{"get", "textQuestion"}},
      {{"get", "answerA"}},
      {{"get", "answerB"}},
      {{"get", "answerC"}},
      {{"get", "answerD"}},
      {{"state", "GameManager"}},
      {{"state", "BootScene"}},
  };
  ConsoleProcess console(arguments);
  std::vector<Json> replies;
  for (const Json& command : script) replies.push_back(console.Do(command));
  EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
  return replies;
}

TEST_F(ConsoleProcessTest, TheSameSeedPlaysTheSameMoves) {
  TempFolder second, other;
  const std::vector<Json> first = PlayOpening(Drive(data));
  const std::vector<Json> again = PlayOpening(Drive(second));
  const std::vector<Json> otherSeed = PlayOpening(Drive(other, {}, "6"));
  ASSERT_EQ(first.size(), again.size());

  // The question is on screen and its answers are the ones on buttons A to D.
  const Json& fields = first[kGameReply]["fields"];
  EXPECT_EQ(fields["gameStage"], "PLAY");
  EXPECT_FALSE(first[kQuestionReply]["element"]["text"].get<std::string>().empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(first[kAnswerAReply + i]["element"]["text"], fields["answersArray"][i]) << i;

  // The seed rules the database's random() too: the same categories, questions and words.
  bool otherDiffers = false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i], again[i]) << "reply " << i;
    otherDiffers = otherDiffers || first[i] != otherSeed[i];
  }
  EXPECT_TRUE(otherDiffers) << "another seed played exactly the same";
}

// The time bar's moving part slides from one end of the bar to the other in the buzz window,
// on a screen of any size in pixels.
TEST_F(ConsoleProcessTest, TheTimeBarRunsItsWholeLengthOnEveryScreenSize) {
  for (const char* screen : {"720x1280", "1440x2560", "480x854"}) {
    TempFolder folder;
    ConsoleProcess console(Drive(folder, {"--screen", screen}));
    for (const Json& command : std::vector<Json>{{{"tick", 1.5}}, {{"open", "game"}}, {{"tick", 0.6}},
                                                 {{"press", "grzybek"}}, {{"tick", 0.5}},
                                                 {{"press", "buttonsQuestions[0]"}},
                                                 // the opponents stay silent, so the window runs out
                                                 {{"set", {{"GameManager.playerTime", {1e6, 1e6, 1e6}}}}}})
      ASSERT_TRUE(console.Do(command)["ok"]) << command.dump();
    EXPECT_FLOAT_EQ(console.Do({{"get", "timerBarWhite"}})["element"]["x"].get<float>(), 360) << screen;
    console.Do({{"tick", 5}});
    EXPECT_NEAR(console.Do({{"get", "timerBarWhite"}})["element"]["x"].get<float>(), 0, 1) << screen;
    console.Do({{"tick", 4.9}});
    EXPECT_NEAR(console.Do({{"get", "timerBarWhite"}})["element"]["x"].get<float>(), -360, 8) << screen;
    EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
  }
}

// The score service's options end to end: --service names where a won final goes, the
// certificate of --service-ca is trusted for it with the checks on, and the signature is made
// with --signature-multiplier.
TEST_F(ConsoleProcessTest, AWonFinalGoesToTheGivenServiceSignedWithTheGivenMultiplier) {
  http_testing::UnsetProxies();  // the child reaches the loopback service directly
  const tls_testing::Certificate served = tls_testing::MakeCertificate({});
  LoopbackServer service([](const LoopbackServer::Request&) { return LoopbackServer::Reply{.body = "{}"}; }, &served);
  const std::string ca = data.Write("service.pem", tls_testing::Pem(served)).string();
  ConsoleProcess console(
      Drive(data, {"--service", service.Url(""), "--service-ca", ca, "--signature-multiplier", "-123457"}));
  for (const Json& command : std::vector<Json>{{{"tick", 1.5}},
                                               {{"set", {{"BootScene.debugOnlyFinal", true}}}},
                                               {{"open", "game"}},
                                               {{"tick", 0.6}},
                                               {{"set", {{"GameManager.playerScore", {1000, 0, 0}}}}},
                                               {{"press", "grzybek"}},
                                               {{"tick", 2.6}},
                                               {{"press", "ButtonBonusOK"}},
                                               {{"tick", 2}}})
    ASSERT_TRUE(console.Do(command)["ok"]) << command.dump();
  // The tiles that spell the first accepted answer.
  const std::string answer = console.Do({{"state", "GameManager"}})["fields"]["finalQuestion"]["Answer"];
  std::vector<std::string> tiles;
  for (int i = 0; i < 12; ++i)
    tiles.push_back(console.Do({{"get", "buttonsFinal[" + std::to_string(i) + "]"}})["element"]["children"][0]["text"]);
  const auto spelling = tile_spelling::TilesSpelling(tiles, answer.substr(0, answer.find(',')));
  ASSERT_TRUE(spelling.has_value()) << answer;
  for (int i : *spelling) console.Do({{"press", "buttonsFinal[" + std::to_string(i) + "]"}});
  console.Do({{"tick", 0.5}});
  ASSERT_EQ(console.Do({{"press", "finalEnd"}})["hit"], "finalEnd");
  console.Do({{"tick", 4.1}});
  // The transfer runs on real time: frames until the service has it, for 20 s at the most (the
  // menu the game was reached through asked the same server for its top three).
  const std::string saveScore = "/zuchwal/API_TEST/saveScore.php";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (service.ReceivedFor(saveScore).empty() && std::chrono::steady_clock::now() < deadline)
    console.Do({{"frame", 0.01}});
  ASSERT_EQ(service.ReceivedFor(saveScore).size(), 1u);
  const Json game = console.Do({{"state", "GameManager"}})["fields"];
  EXPECT_EQ(game["playerScore"], Json({1100, 0, 0}));
  const auto request = service.ReceivedFor(saveScore).at(0);
  EXPECT_EQ(submission_testing::DecodeForm(request.body),
            submission_testing::ExpectedForm({"-", "-", "-", "-", 1100, "-", game["tS"], game["tE"]}, -123457));
  EXPECT_EQ(game["tS"], 1'700'000'000 + 1);  // the game opened 1.5 s after start
  EXPECT_EQ(console.Finish(), 0) << console.ErrorText();
}

}  // namespace
