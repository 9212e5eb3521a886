// The service as the program others start: the start line, the certificate it makes and that a
// client checking it accepts, --help, refused options, a port already taken, a restart on the
// data it left, a kill at the worst moment (right after an `ok`) that loses no accepted score,
// and the new profiles of one client address counted by the address the network layer saw.
#include <sqlite3.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HttpTesting.h"
#include "ScoreServiceProcess.h"
#include "InProcessServer.h"
#include "platform/Http.h"

namespace {

using server_testing::Get;
using server_testing::PostForm;
using server_testing::RegistrationForm;
using server_testing::SignedScoreForm;

// Runs the program with the arguments; its exit status and all it printed.
std::pair<int, std::string> RunServer(const std::string& arguments) {
  std::string output;
  FILE* pipe = popen((std::string(TELETURNIEJ_SERVER_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ScoreServiceProcessTest, StartsOnAFreePortWithACertificateTheAppsClientAccepts) {
  http_testing::UnsetProxies();
  ScoreServiceProcess service;
  ASSERT_GT(service.Port(), 0);
  EXPECT_EQ(service.Lines().front(), "listening on " + service.BaseUrl());
  for (const char* file : {"scores.sqlite3", "tls-cert.pem", "tls-key.pem"})
    EXPECT_TRUE(std::filesystem::exists(service.DataFolder() / file)) << file;
  EXPECT_EQ(std::filesystem::status(service.DataFolder() / "tls-key.pem").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The app's own client, certificate and host name checked, by address and by name.
  for (const std::string& base : {service.BaseUrl(), "https://localhost:" + std::to_string(service.Port())}) {
    platform::HttpClient client(platform::HttpSettings{10, 30, service.CaFile().string()});
    auto transfer = client.Get(base + "/zuchwal/API_TEST/top.php?system=a");
    http_testing::Finish(client, *transfer);
    ASSERT_EQ(transfer->Result().outcome, platform::HttpOutcome::Success) << base << ": " << transfer->Result().error;
    EXPECT_EQ(transfer->Result().body, R"({"msg":"error_no_score","scores":[]})");
  }
}

TEST(ScoreServiceProcessTest, TheGivenStoreCertificateAndMultiplierAreUsed) {
  TempFolder elsewhere;
  ScoreServiceProcess made;  // a certificate to hand to the next one
  const std::filesystem::path cert = elsewhere.Path() / "cert.pem", key = elsewhere.Path() / "key.pem";
  std::filesystem::copy_file(made.CaFile(), cert);
  std::filesystem::copy_file(made.DataFolder() / "tls-key.pem", key);

  const std::int64_t now = 1'766'000'000;
  ScoreServiceProcess service({"--store", "sqlite:" + (elsewhere.Path() / "db" / "other.sqlite3").string(), "--tls-cert",
                               cert.string(), "--tls-key", key.string(), "--signature-multiplier", "-5", "--clock",
                               std::to_string(now)});
  auto client = server_testing::Client(service.Port(), cert);
  EXPECT_EQ(PostForm(*client, server_testing::saveScore, SignedScoreForm({.start = now - 600, .end = now, .multiplier = -5})).second,
            R"({"msg":"ok"})");
  EXPECT_EQ(PostForm(*client, server_testing::saveScore, SignedScoreForm({.start = now - 700, .end = now})).second,
            R"({"msg":"bad_signature"})");
  EXPECT_TRUE(std::filesystem::exists(elsewhere.Path() / "db" / "other.sqlite3"));
  for (const char* file : {"scores.sqlite3", "tls-cert.pem", "tls-key.pem"})
    EXPECT_FALSE(std::filesystem::exists(service.DataFolder() / file)) << file;
}

TEST(ScoreServiceProcessTest, HelpListsEveryOptionAndAWrongOneIsRefused) {
  const auto [status, help] = RunServer("--help");
  EXPECT_EQ(status, 0);
  for (const char* option : {"--listen", "--data", "--store", "--tls-cert", "--tls-key", "--signature-multiplier",
                             "--time-zone", "--ranking-size", "--clock"})
    EXPECT_NE(help.find(option), std::string::npos) << option;

  struct Case {
    const char* arguments;
    const char* says;
  };
  const Case cases[] = {
      {"--listen 127.0.0.1", "--listen"},
      {"--listen 127.0.0.1:70000", "--listen"},
      {"--ranking-size 0", "--ranking-size"},
      {"--signature-multiplier 99999999999", "--signature-multiplier"},
      {"--clock soon", "--clock"},
      {"--store mysql://x", "--store"},
      {"--tls-cert only.pem", "--tls-key"},
      {"--colour red", "unknown option --colour"},
      {"--colour", "unknown option --colour"},
      {"--data", "--data needs a value"},
  };
  for (const Case& c : cases) {
    const auto [code, said] = RunServer(c.arguments);
    EXPECT_EQ(code, 2) << c.arguments;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.arguments << ": " << said;
  }
  // A mistyped store address is not repeated: it may hold the database's password.
  const auto [code, said] = RunServer("--store postgressql://teleturniej:tajne@127.0.0.1/wyniki");
  EXPECT_EQ(code, 2);
  EXPECT_EQ(said.find("tajne"), std::string::npos) << said;
  // A service that cannot start says why, to the test that started it.
  try {
    ScoreServiceProcess wrong({"--time-zone", "Mars/Olympus"});
    ADD_FAILURE() << "started with an unknown zone";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Mars/Olympus"), std::string::npos) << e.what();
  }
}

TEST(ScoreServiceProcessTest, APortAnotherServiceListensOnIsAnErrorAndNotShared) {
  ScoreServiceProcess first;
  TempFolder data;
  const std::string address = "127.0.0.1:" + std::to_string(first.Port());
  const auto [code, said] = RunServer("--listen " + address + " --data " + data.Path().string());
  EXPECT_NE(code, 0);
  EXPECT_NE(said.find("cannot listen on " + address + ": "), std::string::npos) << said;
  auto client = server_testing::Client(first.Port(), first.CaFile());
  EXPECT_EQ(Get(*client, "/zuchwal/API_TEST/top.php?system=a").first, 200);
}

TEST(ScoreServiceProcessTest, EveryScoreRepliedOkSurvivesAKillAndTheFileStaysWhole) {
  TempFolder data;
  const std::int64_t now = 1'766'000'000;
  const std::string clock = std::to_string(now);
  int accepted = 0;
  {
    ScoreServiceProcess service({"--clock", clock}, data.Path());
    auto client = server_testing::Client(service.Port(), service.CaFile());
    for (int game = 0; game < 10; ++game) {
      const auto reply = PostForm(*client, "/zuchwal/API_TEST/saveScore.php",
                                  SignedScoreForm({.id = "77", .score = 100 * (game + 1), .start = now - 100 * game - 60, .end = now - 100 * game}));
      ASSERT_EQ(reply.second, R"({"msg":"ok"})") << game;
      accepted += 100 * (game + 1);
    }
    service.Kill();  // at once after the last `ok`
  }
  ScoreServiceProcess restarted({"--clock", clock}, data.Path());
  auto client = server_testing::Client(restarted.Port(), restarted.CaFile());
  const auto ranking = platform::Json::parse(Get(*client, "/zuchwal/API_TEST/ranking.php?system=a&time=d").second);
  ASSERT_EQ(ranking["scores"].size(), 1u);
  EXPECT_EQ(ranking["scores"][0]["score"], accepted);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((data.Path() / "scores.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string verdict;
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += values[0];
        return 0;
      },
      &verdict, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(verdict, "ok");
}

TEST(ScoreServiceProcessTest, OneClientAddressRegistersAtMostThirtyNewProfilesAnHour) {
  ScoreServiceProcess service;
  auto client = server_testing::Client(service.Port(), service.CaFile());
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(PostForm(*client, server_testing::saveUser, RegistrationForm({.username = "Gracz" + std::to_string(i), .id = std::to_string(i + 1)})),
              (server_testing::Answer{200, R"({"msg":"ok"})"}))
        << i;
  client = server_testing::Client(service.Port(), service.CaFile());  // a new connection, the same address
  EXPECT_EQ(PostForm(*client, server_testing::saveUser, RegistrationForm({.username = "Gracz30", .id = "31"})),
            (server_testing::Answer{429, R"({"msg":"too_many_profiles"})"}));
  EXPECT_TRUE(service.WaitForLine("127.0.0.1 saveUser too_many_profiles"));
}

}  // namespace
