// The menu's top three against the project's own score service, started on loopback with its
// own certificate and a clock set to noon (so that no midnight falls between a submission and the
// menu's question): nothing won yet, four players' won games, a certificate the app does not trust.
#include <gtest/gtest.h>

#include "MenuScreenTesting.h"
#include "ScoreServiceProcess.h"
#include "platform/Http.h"
#include "protocol/ScoreSignature.h"
#include "protocol/ServiceReply.h"

namespace {

using menu_testing::kChristmasEve;
using menu_testing::MenuScreenTest;

struct Player {
  std::string username, gender, avatar, id;
  std::int32_t score;
};

class MenuServiceTest : public MenuScreenTest {
 protected:
  MenuServiceTest() {
    Config::SetServiceBaseAddress(service.BaseUrl());
    caFile = service.CaFile();
  }
  // The app's open connections close before the service stops, which would wait for them.
  ~MenuServiceTest() override { Close(); }

  // A won game of the player, signed and sent as the game sends it.
  void Submit(const Player& p) {
    const std::int64_t end = kChristmasEve;
    const protocol::SignedScore values{p.gender, p.avatar, p.username, p.username, p.score, p.id, end - 600, end};
    platform::HttpClient client(platform::HttpSettings{.caFile = service.CaFile().string()});
    auto transfer = client.PostForm(
        service.BaseUrl() + "/zuchwal/API_TEST/saveScore.php",
        {{"lang", "pl"}, {"gender", p.gender}, {"avatar", p.avatar}, {"name", p.username}, {"username", p.username},
         {"system", "a"}, {"score", std::to_string(p.score)}, {"id", p.id},
         {"hash", protocol::ScoreSignature(values, protocol::builtInSignatureMultiplier)},
         {"s", std::to_string(values.start)}, {"e", std::to_string(values.end)}});
    http_testing::Finish(client, *transfer);
    ASSERT_EQ(transfer->Result().outcome, platform::HttpOutcome::Success) << transfer->Result().body;
    ASSERT_EQ(protocol::ServiceReply::Parse(transfer->Result().body)->Msg(), "ok") << transfer->Result().body;
  }

  ScoreServiceProcess service{{"--clock", std::to_string(kChristmasEve)}};
};

TEST_F(MenuServiceTest, WithNothingWonTodayThePodiumStaysHidden) {
  OpenMenu();
  AwaitTopScores();
  EXPECT_EQ(Alpha("canvasTopScores"), 0);
}

TEST_F(MenuServiceTest, TheThreeBestOfTheDayStandOnThePodium) {
  Submit({"Żaneta & Syn", "k", "3", "101", 2400});
  Submit({"Łukasz", "m", "2", "102", 1800});
  Submit({"Ola", "k", "5", "103", 900});
  Submit({"Ela", "k", "1", "104", 300});
  OpenMenu();
  AwaitTopScores();
  EXPECT_EQ(Alpha("canvasTopScores"), 1);
  EXPECT_EQ(Text("playerName[1]"), "Żaneta & Syn");
  EXPECT_EQ(Text("playerScore[1]"), "2400");
  EXPECT_EQ(Picture("playerAvatar[1]"), "game/player/player_k_3");
  EXPECT_EQ(Text("playerName[0]"), "Łukasz");
  EXPECT_EQ(Picture("playerAvatar[0]"), "game/player/player_m_2");
  EXPECT_EQ(Text("playerName[2]"), "Ola");
  EXPECT_EQ(Text("playerScore[2]"), "900");
}

TEST_F(MenuServiceTest, AServiceWhoseCertificateIsNotTrustedIsNeverAsked) {
  caFile.clear();  // the system's certificates only
  Submit({"Ola", "k", "5", "103", 900});
  OpenMenu();
  AwaitTopScores();
  EXPECT_EQ(Alpha("canvasTopScores"), 0);
}

}  // namespace
