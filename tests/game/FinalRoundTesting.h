#pragma once
// What the final round's tests share: one final question of the test's own left unseen, the
// round announced with the scores the test wants, the stake, the tiles pressed by their texts,
// a seed under which the opponents stake and answer as the test wants, and a score service on
// loopback over HTTPS whose certificate the app's web client trusts.
//
//   FinalQuestion     the one unseen final question
//   FinalRoundTest    the score service: serviceReply, AwaitSubmissions, Submissions; the
//                     outbox: AwaitOutcome, Waiting
//                     the round: OnlyFinalQuestion, AnnouncedFinal, Composing, Tile, PressTile,
//                     Compose, EndPress
//                     draws: SeedOpponents; the settings row: TotalScore
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "Config.h"
#include "Database/Model/Settings.h"
#include "GameScreenTesting.h"
#include "HttpTesting.h"
#include "LoopbackServer.h"
#include "TlsCertificate.h"
#include "protocol/Endpoints.h"
#include "protocol/ScoreSignature.h"

namespace game_testing {

struct FinalQuestion {
  std::string question = "Kto napisał „Pana Tadeusza”?";
  std::string category = "Literatura";
  std::string answer = "Adam Mickiewicz,Mickiewicz";
  std::string tiles = "Adam,Mickiewicz,Juliusz,Słowacki,Cyprian,Norwid,Bolesław,Prus,Henryk,Sienkiewicz,Jan,Kochanowski";
};

class FinalRoundTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    http_testing::UnsetProxies();  // the service on loopback is reached directly
    web.caFile = data.Write("service.pem", tls_testing::Pem(served)).string();
    web.totalTimeoutSeconds = 10;
    Config::SetServiceBaseAddress(service.Url(""));
  }
  void TearDown() override {
    GameScreenTest::TearDown();
    Config::SetServiceBaseAddress(builtInServiceAddress);
    Config::SetSignatureMultiplier(protocol::builtInSignatureMultiplier);
  }

  // --- the score service

  // Steps the app's web client until the service has read this many submissions, or a bounded
  // wait (each pass blocks in the client's poll, never sleeps) has passed.
  void AwaitSubmissions(int count) {
    for (int pass = 0; pass < 200 && static_cast<int>(Submissions().size()) < count; ++pass) {
      Web().Step();
      Web().Wait(20);
    }
    ASSERT_EQ(static_cast<int>(Submissions().size()), count);
  }
  // The won games the service read, not the menu's requests for the top three.
  std::vector<LoopbackServer::Request> Submissions() { return service.ReceivedFor(std::string(protocol::saveScorePath)); }
  // Frames of no time until the outbox's transfer has ended (a bounded wait on the real
  // service, each pass blocking in the client's poll); false when it did not.
  bool AwaitOutcome() {
    for (int pass = 0; pass < 500 && services->Outbox().Sending(); ++pass) {
      Web().Wait(20);
      Frame(0);
    }
    return !services->Outbox().Sending();
  }
  int Waiting() { return services->Outbox().Waiting(); }

  // This question is the only final one left unseen, so the round draws it.
  void OnlyFinalQuestion(const FinalQuestion& question) {
    Execute("UPDATE Final SET IsSeen = 1");
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    db.Init();
    db.Execute("UPDATE Final SET IsSeen = 0, Question = ?, Category = ?, Answer = ?, Tiles = ? WHERE Id = 3",
               {question.question, question.category, question.answer, question.tiles});
  }
  // The final round announced with these scores and this question the only one unseen.
  void AnnouncedFinal(std::array<int, 3> scores, const FinalQuestion& question = {}, Profile profile = {}) {
    OpenGame(1, profile, platform);
    OnlyFinalQuestion(question);
    Tick(0.6);
    Set("playerScore", scores);
    Gm().UpdateScore();
    Gm().ShowFinal();
    Tick(0.4);
  }
  // Then the START press, the stake at the slider's value (in hundreds), and the tiles dealt.
  void Composing(std::array<int, 3> scores, int stakeHundreds, const FinalQuestion& question = {},
                 Profile profile = {}) {
    AnnouncedFinal(scores, question, profile);
    ASSERT_EQ(Press("grzybek"), "grzybek");
    Tick(2.6);
    Do({{"slide", "bonusSlider"}, {"value", stakeHundreds}});
    ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
    Tick(2.0);
  }

  // The id of the tile that shows this text.
  std::string Tile(const std::string& text) {
    for (int i = 0; i < 12; ++i) {
      const std::string id = "buttonsFinal[" + std::to_string(i) + "]";
      if (Get(id)["children"][0]["text"] == text) return id;
    }
    ADD_FAILURE() << "no tile shows " << text;
    return "buttonsFinal[0]";
  }
  void PressTile(const std::string& text) {
    const std::string id = Tile(text);
    ASSERT_EQ(Press(id), id);
  }
  // Presses the tiles of the blank-separated words, in order.
  void Compose(const std::string& words) {
    std::istringstream in(words);
    for (std::string word; in >> word;) PressTile(word);
  }
  void EndPress() {
    Tick(0.5);  // the end button has faded in
    ASSERT_EQ(Press("finalEnd"), "finalEnd");
  }

  // Seeds the generator so that, from the end press on, the opponents stake these amounts and
  // answer right or wrong as asked (stakes: opponent 1, then 2; answers: opponent 2, then 1).
  void SeedOpponents(std::array<int, 2> stakes, std::array<bool, 2> right) {
    SeedSoThat([&](GameManager& gm) {
      gm.AI_GetFinalScore();
      const bool stakesAsked = gm.npcFinalScore[1] == stakes[0] && gm.npcFinalScore[2] == stakes[1];
      return stakesAsked && (gm.AI_GetAnswerFinal(2) == 1) == right[1] && (gm.AI_GetAnswerFinal(1) == 1) == right[0];
    });
  }

  int TotalScore() { return Rows<Settings>("select Total_score from Settings where Id = 1").at(0).Total_score; }

  engine::PlatformId platform = engine::PlatformId::Desktop;  // of the next game opened
  const std::string builtInServiceAddress = Config::ServiceBaseAddress();
  tls_testing::Certificate served = tls_testing::MakeCertificate({});
  LoopbackServer::Reply serviceReply{.body = R"({"msg": "ok"})"};  // set before the request comes
  LoopbackServer service{[this](const LoopbackServer::Request&) { return serviceReply; }, &served};
};

}  // namespace game_testing
