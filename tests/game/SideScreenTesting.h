#pragma once
// What the tests of the ranking, rules and trip screens share: the whole app as main assembles
// it under the console, from its boot scene (simulated SDKs, no consent form), headless on a
// stepped clock, a fresh data folder, the automation console to press, wait and look as a
// player would, and a score service on loopback whose replies each test scripts.
//
//   ScriptedService   replies by request path; replies held back until released
//   SideScreenTest    StartAtMenu, Open (from the menu by its button), AwaitReplies, AwaitHeld, Stop;
//                     RankRows: what the ranking's rows show
//   replies           Ranking(entries, msg), Entry(...)
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "HttpTesting.h"
#include "LoopbackServer.h"
#include "AssembledGame.h"
#include "Config.h"
#include "Database/DataFiles.h"
#include "InProcessGame.h"
#include "Options.h"
#include "Scripts/Rank/Rank.h"
#include "TempFolder.h"
#include "platform/Json.h"

namespace side_screens {

using platform::Json;

inline const std::string kRankingPath = "/zuchwal/API_TEST/ranking.php?system=a&time=";

// A score service on loopback that answers each path as the test said (404 otherwise).
class ScriptedService {
 public:
  void Answer(const std::string& path, LoopbackServer::Reply reply) {
    std::lock_guard lock(mutex);
    replies[path] = std::move(reply);
  }
  void AnswerRanking(const std::string& period, LoopbackServer::Reply reply) {
    Answer(kRankingPath + period, std::move(reply));
  }
  std::string Address() const { return server.Url(""); }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& request : server.Received()) paths.push_back(request.path);
    return paths;
  }
  LoopbackServer& Server() { return server; }

 private:
  LoopbackServer::Reply ReplyTo(const LoopbackServer::Request& request) {
    std::lock_guard lock(mutex);
    auto found = replies.find(request.path);
    return found == replies.end() ? LoopbackServer::Reply{404, "nie ma"} : found->second;
  }

  std::mutex mutex;
  std::map<std::string, LoopbackServer::Reply> replies;
  LoopbackServer server{[this](const LoopbackServer::Request& request) { return ReplyTo(request); }};  // last: it stops first
};

// A score entry as the service sends it.
inline Json Entry(const std::string& username, const Json& score, const std::string& gender = "k",
                  const Json& avatar = "1") {
  return {{"username", username}, {"score", score}, {"gender", gender}, {"avatar", avatar}};
}
inline LoopbackServer::Reply Ranking(const std::vector<Json>& entries, const std::string& msg = "ok") {
  return {200, Json{{"msg", msg}, {"scores", entries}}.dump()};
}

// What a row of the ranking shows.
struct RankRow {
  std::string name, score, picture;
  bool operator==(const RankRow&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const RankRow& row) {
  return out << "{" << row.name << " | " << row.score << " | " << row.picture << "}";
}

class SideScreenTest : public ::testing::Test, protected InProcessGame {
 protected:
  void SetUp() override {
    http_testing::UnsetProxies();  // the loopback service is reached directly
    DataFiles::SetDataFolder(data.Path());
    savedAddress = Config::ServiceBaseAddress();
    Config::SetServiceBaseAddress(service.Address());
  }
  void TearDown() override {
    Stop();
    Config::SetServiceBaseAddress(savedAddress);
  }
  // The app ends before its services (a table of cases starts one per case).
  void Stop() { Close(); }

  // The app booted up to the menu (at 1.5 s, with no consent form to wait for).
  void StartAtMenu(engine::PlatformId platform = engine::PlatformId::Desktop, platform::HttpSettings web = {}) {
    Options options;
    options.drive = true;
    options.platform = platform;
    options.consentForm = std::optional<double>();
    Assemble(options, DrivenHost(web));
    StartApp();
    Tick(1.6);
    ASSERT_EQ(Scene(), "menu");
  }
  // The menu's button for the screen is pressed and the screen opens (in the background: at
  // the next frame).
  void Open(const std::string& menuButton, const std::string& scene) {
    ASSERT_EQ(Press(menuButton), menuButton);
    Frame(1.0 / 60);
    Frame(1.0 / 60);
    ASSERT_EQ(Scene(), scene);
  }

  // Frames until all but `left` requests of the ranking screen have been answered and shown,
  // and the loader's fade has ended: a bounded wait on the loopback service.
  void AwaitReplies(std::size_t left = 0) {
    for (int pass = 0; pass < 300 && Pending() > left; ++pass) {
      Frame(1.0 / 60);
      if (Pending() > left) Web().Wait(20);
    }
    ASSERT_EQ(Pending(), left) << "a reply never came";
    Tick(0.2);
  }
  // Frames until the service holds back that many replies.
  void AwaitHeld(std::size_t count) {
    for (int pass = 0; pass < 300 && service.Server().HeldCount() < count; ++pass) {
      Frame(1.0 / 60);
      Web().Wait(20);
    }
    ASSERT_EQ(service.Server().HeldCount(), count);
  }
  std::vector<RankRow> RankRows() {
    std::vector<RankRow> rows;
    const Json list = Get("contentPanel");
    for (const Json& element : list["children"]) {
      RankRow row;
      for (const Json& part : element["children"]) {
        if (part["id"] == "userName") row.name = part["text"];
        if (part["id"] == "score") row.score = part["text"];
        if (part["id"] == "avatar") row.picture = part["picture"];
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Ranking requests still waiting for their replies (SideScreenTesting.cpp).
  std::size_t Pending() const;

  TempFolder data;
  ScriptedService service;
  std::string savedAddress;
};

}  // namespace side_screens
