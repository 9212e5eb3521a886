// A soak: 50 whole games in one process through the console, each from the menu's start to its
// result panel, pressing at random moments whatever a player could press at that moment (every
// visible, enabled button of the screen but the way out of the game), closing the ads that
// show, then leaving by the panel's retry or menu button at random. Seeded, so a failure
// replays. It must hold that:
//   - nothing crashes, and no game gets stuck short of its result panel;
//   - the memory the process holds after the last game is within 5 % of what it held after the
//     first, and the heap in use (less the database's own memory, which grows with the rows the
//     games add) grows by less than 2 KB a game over the second half of the games (the caches
//     have filled by then; what still grows is a leak: a scene's tree or a transfer's buffers
//     left each game fail it; runs of this seed measure up to 1.5 KB a game on a busy machine,
//     2 % of the heap, as frames and transfers meet at other moments each run). A sanitizer
//     build checks leaks itself and leaves this out;
//   - every game starts, and every return to the menu shows, the same visible elements as the
//     first one did: nothing left over from the game before.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>

#include <unistd.h>

#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DrivenApp.h"
#include "engine/App.h"
#include "platform/Json.h"

namespace {

using platform::Json;

constexpr int gameCount = 50;
constexpr double longestGame = 1200;  // seconds of game time before a game counts as stuck

// GCC names AddressSanitizer by a macro, clang (the sanitizer build's) by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SOAK_UNDER_ADDRESS_SANITIZER)
constexpr bool heapMeasurable = false;
#else
constexpr bool heapMeasurable = true;
#endif

class Soak : public ::testing::Test {
 protected:
  Json Do(const Json& command) {
    Json reply = app.Console().Handle(command.dump());
    EXPECT_TRUE(reply.value("ok", false)) << command.dump() << " -> " << reply.dump();
    return reply;
  }
  std::string Scene() { return Do({{"scene", true}})["scene"]; }
  double Time() { return Do({{"tick", 0}})["time"]; }

  // Waits, closing every interstitial that shows, as a player would.
  void Wait(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      Do({{"tick", std::min(0.1, seconds - t)}});
      if (Do({{"state", "BootScene"}})["fields"]["interstitial"] == "showing") Do({{"ad", "close"}});
    }
  }
  void WaitForScene(const std::string& name) {
    for (int i = 0; i < 100 && Scene() != name; ++i) Wait(0.1);
    ASSERT_EQ(Scene(), name);
  }

  // The ids of the visible elements of the screen, and of its visible, enabled buttons.
  struct Screen {
    std::set<std::string> visible;
    std::vector<std::string> buttons;
  };
  // The tree is walked where the reply holds it: a copy of it at every look cost more than the
  // game itself under the sanitizers.
  Screen Look() {
    Screen screen;
    const Json tree = Do({{"dump", true}});
    std::vector<const Json*> pending{&tree.at("element")};
    while (!pending.empty()) {
      const Json& e = *pending.back();
      pending.pop_back();
      if (!e.value("visible", false)) continue;
      const std::string id = e.value("id", "");
      if (!id.empty()) {
        screen.visible.insert(id);
        if (e.value("kind", "") == "button" && e.value("enabled", false)) screen.buttons.push_back(id);
      }
      if (const auto children = e.find("children"); children != e.end())
        for (const Json& child : *children) pending.push_back(&child);
    }
    return screen;
  }

  static bool IsResultButton(const std::string& id) { return id.rfind("ButtonRetry[", 0) == 0 || id.rfind("ButtonMenu[", 0) == 0; }

  // Random presses at random moments until the result panel shows; then its retry (when
  // allowed) or its menu button. Gives whether the player asked to play again.
  bool PlayToTheResult(bool mayRetry) {
    const double start = Time();
    while (Time() - start < longestGame) {
      EXPECT_EQ(Scene(), "game");
      if (Scene() != "game") return false;
      Screen screen = Look();
      std::vector<std::string> results;
      for (const auto& id : screen.buttons)
        if (IsResultButton(id) && (mayRetry || id.rfind("ButtonMenu[", 0) == 0)) results.push_back(id);
      if (!results.empty()) {
        const std::string chosen = results[std::uniform_int_distribution<std::size_t>(0, results.size() - 1)(presses)];
        EXPECT_EQ(Do({{"press", chosen}})["hit"], chosen);
        WaitForScene("loader");  // both ways go through the loader scene
        return chosen.rfind("ButtonRetry[", 0) == 0;
      }
      std::erase(screen.buttons, "ButtonGameBack");
      if (!screen.buttons.empty())
        Do({{"press", screen.buttons[std::uniform_int_distribution<std::size_t>(0, screen.buttons.size() - 1)(presses)]}});
      Wait(std::uniform_real_distribution<double>(0.05, 2.5)(presses));
    }
    ADD_FAILURE() << "the game got stuck short of its result panel";
    return false;
  }

  // Weighed with no transfer under way and the log read: a transfer on its way holds its buffers,
  // and the log keeps its lines until they are read, by amounts that differ with the moment.
  void Settle() {
    for (int pass = 0; pass < 500 && app.App().Web().ActiveTransfers() > 0; ++pass) {
      app.App().Web().Wait(20);
      Do({{"frame", 0}});
    }
    Do({{"log", true}});
  }

  // Less SQLite's own memory: its page caches grow with the rows every game adds (the game's
  // history, the won games kept for the service), which is data, not a leak.
  static double HeapInUse() {
    return static_cast<double>(mallinfo2().uordblks) - static_cast<double>(sqlite3_memory_used());
  }
  // The resident memory of the process, in bytes.
  static double Resident() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
  }

  // The score service's address refuses at once: a game won outright submits its score.
  DrivenApp app{{"--seed", "2026", "--ads", "ready", "--consent", "not-required", "--consent-form", "none",
                 "--service", "http://127.0.0.1:1"},
                DrivenApp::Profile::Stored};
  std::mt19937 presses{77};
};

TEST_F(Soak, FiftyWholeGamesOfRandomPressesLeaveNothingBehind) {
  WaitForScene("menu");
  Wait(1.0);
  const std::set<std::string> menu = Look().visible;
  std::set<std::string> gameStart;
  double residentAfterFirst = 0, heapHalfway = 0;
  bool again = false;
  for (int game = 1; game <= gameCount; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    if (!again) {
      ASSERT_EQ(Do({{"press", "ButtonMenuGame"}})["hit"], "ButtonMenuGame");
    }
    ASSERT_NO_FATAL_FAILURE(WaitForScene("game"));
    Wait(0.6);
    const std::set<std::string> shown = Look().visible;
    if (game == 1) gameStart = shown;
    EXPECT_EQ(shown, gameStart) << "a game starts as the first one did";

    // The first, the middle and the last game go back to the menu, where memory is weighed.
    again = PlayToTheResult(game != 1 && game != gameCount / 2 && game != gameCount);
    if (HasFailure()) return;
    Do({{"log", true}});  // the console keeps the log's lines until they are read
    if (!again) {
      ASSERT_NO_FATAL_FAILURE(WaitForScene("menu"));
      Wait(1.0);
      EXPECT_EQ(Look().visible, menu) << "the menu shows as it did before the first game";
      Settle();
      if (game == 1) residentAfterFirst = Resident();
      if (game == gameCount / 2) heapHalfway = HeapInUse();
    }
  }
  if (heapMeasurable) {  // the last game settled as every game does
    EXPECT_LE(Resident(), 1.05 * residentAfterFirst) << "resident bytes after the first game " << residentAfterFirst;
    EXPECT_LE(HeapInUse() - heapHalfway, (gameCount - gameCount / 2) * 2048.0)
        << "heap bytes in use after game " << gameCount / 2 << ": " << heapHalfway;
  }
}

}  // namespace
