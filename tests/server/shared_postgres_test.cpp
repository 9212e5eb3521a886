// A deployment of two service processes on one PostgreSQL database: each sees what the other
// wrote (profiles, names taken, scores, replays), writers on both at once lose nothing of a
// player's total, and neither prints the database's password. A process killed right after an
// `ok` leaves every accepted score to the one started after it.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "PostgresCluster.h"
#include "ScoreServiceProcess.h"
#include "InProcessServer.h"

namespace {

using server_testing::Game;
using server_testing::Get;
using server_testing::PostForm;
using server_testing::Ranking;
using server_testing::Registration;
using server_testing::RegistrationForm;
using server_testing::SignedScoreForm;

constexpr std::int64_t clockStart = 1'781'712'000;  // a Wednesday afternoon in Warsaw
const std::string okReply = R"({"msg":"ok"})";

Game GameOf(const std::string& id, const std::string& username, std::int32_t score, std::int64_t start) {
  Game game;
  game.id = id;
  game.username = username;
  game.name = username;
  game.score = score;
  game.start = start;
  game.end = start + 60;
  return game;
}

TEST(SharedPostgres, TwoServiceProcessesOnOneDatabaseSeeEachOthersWrites) {
  PostgresCluster cluster;
  const std::string url = cluster.CreateDatabase();
  const std::vector<std::string> arguments = {"--store", url, "--clock", std::to_string(clockStart)};
  ScoreServiceProcess a(arguments), b(arguments);
  auto toA = server_testing::Client(a.Port(), a.CaFile()), toB = server_testing::Client(b.Port(), b.CaFile());
  const auto save = [](httplib::SSLClient& client, const Game& game) {
    return PostForm(client, server_testing::saveScore, SignedScoreForm(game)).second;
  };

  // Profiles: registered on one, known on the other.
  EXPECT_EQ(PostForm(*toA, server_testing::saveUser, RegistrationForm({"Łucja", "1", "k", "3"})).second, okReply);
  EXPECT_EQ(PostForm(*toB, server_testing::saveUser, RegistrationForm({"ŁUCJA", "2", "k", "3"})).second,
            R"({"msg":"user_exists"})");
  EXPECT_EQ(PostForm(*toB, server_testing::saveUser, RegistrationForm({"Łucja", "1", "k", "3"})).second, okReply);

  // Scores: accepted on one, ranked and refused as a replay on the other.
  const Game lucja = GameOf("1", "Łucja", 1200, clockStart - 600);
  EXPECT_EQ(save(*toA, lucja), okReply);
  EXPECT_EQ(save(*toB, lucja), R"({"msg":"replay"})");
  EXPECT_EQ(save(*toB, GameOf("3", "Ola", 2400, clockStart - 900)), okReply);
  const std::string both =
      R"({"msg":"ok","scores":[{"avatar":"3","gender":"k","rank":1,"score":2400,"username":"Ola"},)"
      R"({"avatar":"3","gender":"k","rank":2,"score":1200,"username":"Łucja"}]})";
  EXPECT_EQ(Get(*toA, Ranking("d")).second, both);
  EXPECT_EQ(Get(*toB, Ranking("d")).second, both);

  // One player's games, one after another, through both at once: the total holds every one.
  constexpr int each = 10;
  std::thread throughA([&] {
    for (int i = 0; i < each; ++i) EXPECT_EQ(save(*toA, GameOf("4", "Ela", 300, clockStart - 1000 - 100 * i)), okReply);
  });
  for (int i = 0; i < each; ++i) EXPECT_EQ(save(*toB, GameOf("4", "Ela", 300, clockStart - 2000 - 100 * i)), okReply);
  throughA.join();
  EXPECT_NE(Get(*toB, Ranking("w")).second.find(R"("rank":1,"score":6000,"username":"Ela")"), std::string::npos);

  for (const ScoreServiceProcess* service : {&a, &b})
    for (const std::string& line : service->Lines()) EXPECT_EQ(line.find(cluster.Password()), std::string::npos) << line;
}

TEST(SharedPostgres, AKillRightAfterOkLosesNoAcceptedScore) {
  PostgresCluster cluster;
  const std::vector<std::string> arguments = {"--store", cluster.CreateDatabase(), "--clock", std::to_string(clockStart)};
  constexpr int games = 12;
  {
    ScoreServiceProcess service(arguments);
    auto client = server_testing::Client(service.Port(), service.CaFile());
    for (int i = 0; i < games; ++i) {
      const Game game = GameOf("5", "Ewa", 500, clockStart - 600 - 100 * i);
      ASSERT_EQ(PostForm(*client, server_testing::saveScore, SignedScoreForm(game)).second, okReply);
    }
    service.Kill();
  }
  ScoreServiceProcess restarted(arguments);
  auto client = server_testing::Client(restarted.Port(), restarted.CaFile());
  EXPECT_EQ(Get(*client, Ranking("m")).second,
            R"({"msg":"ok","scores":[{"avatar":"3","gender":"k","rank":1,"score":6000,"username":"Ewa"}]})");
}

}  // namespace
