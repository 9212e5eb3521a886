// The score service that the app runs for itself: the project's server started on a free
// loopback port with its data under the app's data folder, trusted through the certificate it
// made, stopped with its object; two copies of the app on one data folder each with a service
// on the one store; and every way it cannot start, each one line in the log, with no service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "HttpTesting.h"
#include "LocalScoreService.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/Http.h"
#include "platform/Json.h"

namespace {

// The outcome of one saveUser registration at the address, trusted through the app's CA file.
std::string Register(const std::filesystem::path& appData, const std::string& address, const std::string& login,
                     const std::string& id) {
  platform::HttpClient client(platform::HttpSettings{.caFile = LocalScoreService::CaFile(appData).string()});
  auto transfer = client.PostForm(address + "/zuchwal/API_TEST/saveUser.php", {{"lang", "pl"},
                                                                               {"edit", "false"},
                                                                               {"username", login},
                                                                               {"gender", "k"},
                                                                               {"avatar", "1"},
                                                                               {"id", id},
                                                                               {"system", "a"}});
  http_testing::Finish(client, *transfer);
  if (transfer->Result().outcome != platform::HttpOutcome::Success) return "no answer: " + transfer->Result().error;
  return platform::Json::parse(transfer->Result().body, nullptr, false).value("msg", "");
}

LocalScoreService::Launch LaunchIn(const std::filesystem::path& appData) {
  return {.program = TELETURNIEJ_SERVER_BINARY, .appData = appData};
}

class LocalService : public testing::Test {
 protected:
  void SetUp() override { http_testing::UnsetProxies(); }

  TempFolder data;
  LogCapture log;
};

TEST_F(LocalService, ListensOnLoopbackWithItsDataInTheAppsFolderAndStopsWithItsObject) {
  auto service = LocalScoreService::Start(LaunchIn(data.Path()));
  ASSERT_NE(service, nullptr) << log.Errors();
  const std::string address = service->BaseUrl();
  EXPECT_TRUE(address.starts_with("https://127.0.0.1:")) << address;
  EXPECT_TRUE(std::filesystem::is_regular_file(data.Path() / "service" / "tls-cert.pem"));
  EXPECT_EQ(Register(data.Path(), address, "Pierwsza", "11"), "ok");
  EXPECT_TRUE(log.ErrorLines().empty()) << log.Errors();
  service.reset();
  EXPECT_TRUE(Register(data.Path(), address, "Druga", "12").starts_with("no answer")) << "it outlived its object";
}

// Each copy runs its own service on the one store: a name one registers is taken for the other.
TEST_F(LocalService, TwoCopiesOfTheAppOnOneDataFolderShareTheStore) {
  auto first = LocalScoreService::Start(LaunchIn(data.Path()));
  auto second = LocalScoreService::Start(LaunchIn(data.Path()));
  ASSERT_NE(first, nullptr) << log.Errors();
  ASSERT_NE(second, nullptr) << log.Errors();
  EXPECT_NE(first->BaseUrl(), second->BaseUrl());
  EXPECT_EQ(Register(data.Path(), first->BaseUrl(), "Wspólna", "21"), "ok");
  EXPECT_EQ(Register(data.Path(), second->BaseUrl(), "wspólna", "22"), "user_exists");
}

TEST_F(LocalService, WhenItCannotStartTheLogSaysWhyInOneLineAndThereIsNoService) {
  const std::filesystem::path notAFolder = data.Write("plik", "not a folder");
  const std::filesystem::path silent = data.Write("silent", "#!/bin/sh\nexec sleep 30\n");
  std::filesystem::permissions(silent, std::filesystem::perms::owner_all);
  struct Case {
    const char* name;
    LocalScoreService::Launch launch;
    const char* why;
  };
  const Case cases[] = {
      {"no server beside the program",
       {.program = data.Path() / "teleturniej-server", .appData = data.Path()},
       "is missing"},
      {"a data folder that cannot be made", {.program = TELETURNIEJ_SERVER_BINARY, .appData = notAFolder},
       "cannot be made"},
      {"a program that ends at once", {.program = "/bin/false", .appData = data.Path()}, "it ended without a word"},
      {"a program that never says it listens",
       {.program = silent, .appData = data.Path(), .startLimit = std::chrono::milliseconds(300)},
       "it said nothing within 300 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    EXPECT_EQ(LocalScoreService::Start(c.launch), nullptr);
    ASSERT_EQ(capture.ErrorLines().size(), 1u) << capture.Errors();
    const std::string line = capture.ErrorLines()[0];
    EXPECT_TRUE(line.starts_with("the local score service cannot start: ")) << line;
    EXPECT_NE(line.find(c.why), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("; the game plays offline")) << line;
  }
}

}  // namespace
