#pragma once
// What the menu's tests share: the whole app as main assembles it under the console (boot scene,
// then the menu scene), headless on a stepped clock, a settings row in a working copy in a
// temporary data folder, the score service's `top` answered by a real HTTP server on loopback,
// and the automation console to press, wait and look, as a player would.
//
//   MenuScreenTest   the service, the app, the console
//   set-up           ServeTop, OpenMenu, the clock and zone of the local date
//   waits            AwaitTopRequests, AwaitTopScores: bounded waits on the loopback socket
//   looks            Row (the stored settings row), Menu (the controller's fields), Music
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HttpTesting.h"
#include "LoopbackServer.h"
#include "Config.h"
#include "Database/DataFiles.h"
#include "InProcessGame.h"
#include "Options.h"
#include "Scripts/Menu/MenuManager.h"
#include "SettingsDatabase.h"
#include "ShippedSettings.h"
#include "SystemClockBackend.h"
#include "TempFolder.h"
#include "platform/Browser.h"

namespace menu_testing {

using platform::Json;
using Reply = LoopbackServer::Reply;

// 24-12-2026 at noon in Warsaw (11:00 UTC).
inline constexpr std::int64_t kChristmasEve = 1798110000;
inline constexpr std::int64_t kDay = 24 * 60 * 60;
inline const std::string kTopPath = "/zuchwal/API_TEST/top.php?system=a";

// A `top` reply with the given entries as JSON text.
inline Reply TopReply(const std::string& entries, const std::string& msg = "ok") {
  return {200, R"({"msg": ")" + msg + R"(", "scores": [)" + entries + "]}"};
}

// A settings row holding a registered profile and a total.
inline Settings WithProfile(const std::string& login = "Grzegorz Brzęczyszczykiewicz", int total = 4321) {
  Settings row = ShippedSettings();
  row.User_name = "Grześ";
  row.User_username = login;
  row.User_gender = "m";
  row.User_avatar = "4";
  row.User_id = "1798110000123";
  row.Total_score = total;
  row.Day = "24-12-2026";
  return row;
}

// No reply at all: the connection is held open.
inline Reply NoReply() {
  Reply reply;
  reply.never = true;
  return reply;
}

class MenuScreenTest : public ::testing::Test, protected InProcessGame {
 protected:
  MenuScreenTest() {
    http_testing::UnsetProxies();
    DataFiles::SetDataFolder(data.Path());
    if (const char* tz = std::getenv("TZ")) savedZone = tz;
    setenv("TZ", "Europe/Warsaw", 1);
    server = std::make_unique<LoopbackServer>([this](const LoopbackServer::Request&) { return NextReply(); });
    builtInService = Config::ServiceBaseAddress();
    Config::SetServiceBaseAddress(server->Url(""));
  }
  ~MenuScreenTest() override {
    Close();  // the app ends before its services and its files
    server.reset();
    Config::SetServiceBaseAddress(builtInService);
    if (savedZone) setenv("TZ", savedZone->c_str(), 1);
    else unsetenv("TZ");
  }

  // --- set-up

  // The service's replies to the menu's requests in turn; the last one repeats.
  void ServeTop(std::vector<Reply> replies) {
    std::lock_guard lock(mutex);
    topReplies = std::move(replies);
    served = 0;
  }

  // The app on a working copy holding the row, at that wall clock, with the menu open.
  void OpenMenu(Settings row = ShippedSettings(), std::int64_t clock = kChristmasEve,
                engine::PlatformId platform = engine::PlatformId::Desktop) {
    Close();
    settingsdb::WriteDatabase(DataFiles::WorkingDatabase(), row);
    Options options;
    options.drive = true;
    options.clock = clock;
    options.platform = platform;
    options.consent = platform::ads::ConsentStatus::Obtained;
    Assemble(options, {.backend = BackendFor(windowClock, clock, systemClock),
                       .browser = std::make_unique<platform::RecordingBrowser>(),
                       .web = {.caFile = caFile.string()},
                       .steppedClock = !windowClock});
    StartApp();
    Do({{"open", "menu"}});
    ASSERT_NE(MenuManager::Instance(), nullptr);
  }

  // Opens the menu again, as coming back from another screen.
  void ReopenMenu() {
    Do({{"open", "rules"}});
    Do({{"open", "menu"}});
  }

  // --- waits on the loopback socket, each bounded

  void AwaitTopRequests(std::size_t count) {
    for (int pass = 0; pass < 100 && server->Received().size() < count; ++pass) {
      Web().Wait(100);
      Frame(1.0 / 60);
    }
    ASSERT_GE(server->Received().size(), count);
  }
  // Every fetch of the menu has ended, and the podium's fade has had its time.
  void AwaitTopScores() {
    for (int pass = 0; pass < 100 && MenuManager::Instance()->PendingSequences() > 0; ++pass) {
      Web().Wait(100);
      Frame(1.0 / 60);
    }
    ASSERT_EQ(MenuManager::Instance()->PendingSequences(), 0u);
    Tick(0.5);
  }

  // --- looks

  Settings Row() const { return settingsdb::ReadRow(DataFiles::WorkingDatabase()); }
  void ExecuteOnRow(const std::string& sql) const {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    db.Init();
    db.Execute(sql);
  }
  Json Menu() { return Fields("MenuManager"); }
  Json Music() { return Fields("BootScene")["music"]; }
  Json OpenedUrls() { return Do({{"opened", true}})["urls"]; }
  float Alpha(const std::string& id) { return Get(id)["alpha"].get<float>(); }

  TempFolder data;
  std::unique_ptr<LoopbackServer> server;
  // The certificates the app trusts for the service; empty: the system's.
  std::filesystem::path caFile;
  // Set before the menu opens: the app then runs on the window's clock, the system clock that
  // `systemClock` holds and the test moves, instead of the stepped one.
  bool windowClock = false;
  SystemClockBackend* systemClock = nullptr;

 private:
  Reply NextReply() {
    std::lock_guard lock(mutex);
    if (topReplies.empty()) return TopReply("", "error_no_score");
    return topReplies[std::min(served++, topReplies.size() - 1)];
  }

  std::mutex mutex;
  std::vector<Reply> topReplies;
  std::size_t served = 0;
  std::optional<std::string> savedZone;
  std::string builtInService;
};

}  // namespace menu_testing
