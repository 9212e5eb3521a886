// The ranking screen against the project's own score service, started on loopback with its
// own certificate, which the app trusts alone: every tab's period is one the service knows,
// and the rows are the players as the service ranks them.
#include <gtest/gtest.h>

#if defined(TELETURNIEJ_SERVER_BINARY)

#include <cstdint>
#include <string>
#include <vector>

#include "ScoreServiceProcess.h"
#include "SideScreenTesting.h"
#include "protocol/ScoreSignature.h"

namespace {

using platform::Json;

constexpr std::int64_t kNow = 1'700'000'000;
const std::string kNoBreakSpace = "\u00A0";

struct RankedPlayer {
  std::string name, username, gender, avatar, id;
};

class RankAgainstService : public side_screens::SideScreenTest {
 protected:
  void SetUp() override {
    SideScreenTest::SetUp();
    Config::SetServiceBaseAddress(scoreService.BaseUrl());
  }

  platform::HttpSettings Trusting() const {
    return {.connectTimeoutSeconds = 10, .totalTimeoutSeconds = 30, .caFile = scoreService.CaFile().string()};
  }

  // A won game of the player, ten minutes from `start`, submitted and signed as the game does
  // it; the starts of one player's games lie apart, since a player plays one game at a time.
  void Submit(const RankedPlayer& p, std::int32_t score, std::int64_t start) {
    const std::int64_t end = start + 600;
    const protocol::SignedScore signedValues{p.gender, p.avatar, p.name, p.username, score, p.id, start, end};
    const platform::FormFields form = {
        {"lang", "pl"}, {"gender", p.gender}, {"avatar", p.avatar}, {"name", p.name}, {"username", p.username},
        {"system", "a"}, {"score", std::to_string(score)}, {"id", p.id},
        {"hash", protocol::ScoreSignature(signedValues, protocol::builtInSignatureMultiplier)},
        {"s", std::to_string(start)}, {"e", std::to_string(end)}};
    platform::HttpClient client(Trusting());
    auto transfer = client.PostForm(scoreService.BaseUrl() + "/zuchwal/API_TEST/saveScore.php", form);
    http_testing::Finish(client, *transfer);
    ASSERT_EQ(transfer->Result().outcome, platform::HttpOutcome::Success) << transfer->Result().body;
    ASSERT_EQ(Json::parse(transfer->Result().body).value("msg", ""), "ok") << transfer->Result().body;
  }

  // The service prints a line for every request it refuses, after the one it starts with.
  std::vector<std::string> Refusals() const {
    std::vector<std::string> lines = scoreService.Lines();
    lines.erase(lines.begin());
    return lines;
  }

  ScoreServiceProcess scoreService{{"--clock", std::to_string(kNow)}};
};

TEST_F(RankAgainstService, EveryPeriodOfAFreshServiceHasNoScores) {
  StartAtMenu(engine::PlatformId::Desktop, Trusting());
  Open("ButtonMenuRank", "rank");
  for (const char* tab : {"", "tabs[1]", "tabs[2]"}) {
    SCOPED_TRACE(tab);
    if (*tab) {
      ASSERT_EQ(Press(tab), tab);
    }
    AwaitReplies();
    EXPECT_TRUE(Visible("error"));
    EXPECT_FALSE(Visible("scrollView"));
  }
  EXPECT_TRUE(Refusals().empty()) << Refusals().front();
}

TEST_F(RankAgainstService, EveryPeriodShowsThePlayersAsTheServiceRanksThem) {
  const RankedPlayer lucja{"Łucja", "łucja_k", "k", "2", "1700000001"};
  const RankedPlayer bartek{"Bartek", "Bartek & Syn", "m", "5", "1700000002"};
  const RankedPlayer zenon{"Zenon", "zenon", "m", "1", "1700000003"};
  Submit(lucja, 4300, kNow - 4000);
  Submit(bartek, 2100, kNow - 3000);
  Submit(zenon, 900, kNow - 2000);
  Submit(lucja, 1000, kNow - 1000);  // a period adds up a player's games

  StartAtMenu(engine::PlatformId::Desktop, Trusting());
  Open("ButtonMenuRank", "rank");
  const std::vector<side_screens::RankRow> expected = {{"1.   ŁUCJA_K", "5" + kNoBreakSpace + "300", "rank/player_k_2"},
                                     {"2.   BARTEK & SYN", "2" + kNoBreakSpace + "100", "rank/player_m_5"},
                                     {"3.   ZENON", "900", "rank/player_m_1"}};
  for (const char* tab : {"", "tabs[1]", "tabs[2]", "tabs[0]"}) {
    SCOPED_TRACE(tab);
    if (*tab) {
      ASSERT_EQ(Press(tab), tab);
    }
    AwaitReplies();
    EXPECT_TRUE(Visible("scrollView"));
    EXPECT_FALSE(Visible("error"));
    EXPECT_EQ(RankRows(), expected);
  }
  EXPECT_TRUE(Refusals().empty()) << Refusals().front();
}

TEST_F(RankAgainstService, AServiceWhoseCertificateIsNotTrustedIsAFailure) {
  Submit({"Ala", "ala", "k", "1", "1700000004"}, 500, kNow - 1000);
  StartAtMenu();  // the system's certificates only
  Open("ButtonMenuRank", "rank");
  AwaitReplies();
  EXPECT_FALSE(Visible("canvasLoader"));
  EXPECT_TRUE(RankRows().empty());
  EXPECT_FALSE(Visible("error"));
}

}  // namespace

#endif
