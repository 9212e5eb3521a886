#pragma once
// What the profile screen's tests share: the whole app headless on a stepped clock, as main
// assembles it under the console (the boot scene's service object, the simulated SDKs, every
// class of the game), with a fresh working copy of the shipped database and a loopback server in the
// score service's place; the profile screen is opened by the menu's play button.
//
//   PlayerScreenTest   OpenProfile, with or without a stored profile
//   form               Avatar, Next, Fill, Register, Message, Loader
//   service            Answer (the server's next replies), AwaitReply, the requests received
//   checks             IsClockTimesFactor, StoredRow
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HttpTesting.h"
#include "LoopbackServer.h"
#include "Config.h"
#include "Database/Model/Settings.h"
#include "GameScreenTesting.h"
#include "Options.h"

namespace player_testing {

using platform::Json;

inline constexpr std::int64_t kClock = 1'700'000'000;  // the wall clock the app starts at

class PlayerScreenTest : public game_testing::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    http_testing::UnsetProxies();
    builtInService = Config::ServiceBaseAddress();
    Config::SetServiceBaseAddress(server.Url(""));
  }

  // The app ends before its services; the built-in address comes back for the tests after.
  void TearDown() override {
    Close();
    Config::SetServiceBaseAddress(builtInService);
  }

  // The profile screen opened by the menu's play button, with no profile stored or with one.
  void OpenProfile(std::uint64_t seed = 1, std::optional<game_testing::Profile> stored = std::nullopt,
                   engine::PlatformId platform = engine::PlatformId::Desktop) {
    Close();
    if (stored) SetProfile(*stored);
    else Execute("UPDATE Settings SET User_id = '-', User_gender = '-', User_username = '-', User_name = '-', "
                 "User_avatar = '-' WHERE Id = 1");
    Options options;
    options.drive = true;
    options.seed = seed;
    options.clock = kClock;
    options.platform = platform;
    options.consent = platform::ads::ConsentStatus::NotRequired;
    options.consentForm = std::optional<double>();
    Assemble(options, DrivenHost({.caFile = caFile}));
    StartApp();
    Tick(2);
    ASSERT_EQ(Scene(), "menu");
    ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
    Frame(1.0 / 60);  // the play button opens the profile screen in the background
    ASSERT_EQ(Scene(), "player");
  }
  // The form shown, past the loader's fade.
  void OpenForm(std::uint64_t seed = 1) {
    OpenProfile(seed);
    Tick(0.2);
  }

  // --- form

  // Avatar button i (0 to 4, named "1" to "5").
  static std::string Avatar(int i) { return "avatar[" + std::to_string(i) + "]"; }
  void Next() { ASSERT_EQ(Press("ButtonNext"), "ButtonNext"); }
  // The form filled: the display name, the login (the offered one unless given), avatar i.
  void Fill(const std::string& name, std::optional<std::string> login = std::nullopt, int avatar = 2) {
    Do({{"type", "InputName"}, {"text", name}});
    if (login) Do({{"type", "InputUserName"}, {"text", *login}});
    ASSERT_EQ(Press(Avatar(avatar)), Avatar(avatar));
  }
  // The next button pressed and the service's reply taken.
  void Register() {
    Next();
    ASSERT_TRUE(Loader());
    AwaitReply();
  }
  // The message line's text, or "" while it is hidden.
  std::string Message() { return Visible("error") ? Text("error") : ""; }
  bool Loader() { return Visible("canvasLoader"); }
  Json Manager() { return Fields("PlayerManager"); }

  // --- service

  // The replies the server gives, one per request; the last one stays for every later request.
  void Answer(std::vector<LoopbackServer::Reply> replies) {
    std::lock_guard lock(replyMutex);
    this->replies = std::move(replies);
  }
  void Answer(const std::string& body, int status = 200) { Answer({{status, body}}); }
  // Runs frames until the app's web transfers have ended and the waiting sequence has taken the
  // reply, in the frame that ends it (each pass blocks in curl's poll for at most 100 ms, never
  // sleeps).
  void AwaitReply() {
    for (int pass = 0; pass < 300 && Web().ActiveTransfers() > 0; ++pass) {
      Web().Wait(100);
      Frame(1.0 / 60);
    }
  }
  // The registrations received (the menu passed on the way asks for its top three too).
  std::vector<LoopbackServer::Request> Requests() const {
    std::vector<LoopbackServer::Request> registrations;
    for (const auto& request : server.Received())
      if (request.path == "/zuchwal/API_TEST/saveUser.php") registrations.push_back(request);
    return registrations;
  }
  // The CA certificates the app's web client trusts instead of the system's, when not empty.
  std::string caFile;

  // --- checks

  // "the app's wall clock now × k" with k a whole number from 0 to most, as decimal digits.
  bool IsClockTimesFactor(const std::string& digits, std::int64_t most) const {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::int64_t value = std::stoll(digits), clock = WallClock();
    return value % clock == 0 && value / clock <= most && std::to_string(value) == digits;
  }
  Settings StoredRow() { return Rows<Settings>("select * from Settings where Id = 1").at(0); }

 private:
  // Registrations get the replies of the test; the menu's requests find nothing there.
  LoopbackServer::Reply Reply(const LoopbackServer::Request& request) {
    if (request.path != "/zuchwal/API_TEST/saveUser.php") return {404, ""};
    std::lock_guard lock(replyMutex);
    if (replies.empty()) return {500, ""};
    LoopbackServer::Reply reply = replies.front();
    if (replies.size() > 1) replies.erase(replies.begin());
    return reply;
  }

  std::string builtInService;
  std::mutex replyMutex;
  std::vector<LoopbackServer::Reply> replies;
  LoopbackServer server{[this](const LoopbackServer::Request& request) { return Reply(request); }};
};

}  // namespace player_testing
