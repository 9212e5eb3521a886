// The outbox of won games, in the app with its real working database and a score service on
// loopback over HTTPS: a win kept through a service that cannot be reached and sent once when
// it is back, in the very form built at the win; the pause between attempts growing on the
// app's clock; a transfer that outlives the game screen; twenty waiting games sent one at a
// time, oldest first; and the table carried through the database upgrade.
//
//   unreachable    kept, then sent once in the same form, the win panel's line from waiting
//                  to saved; at once when the menu opens
//   pauses         attempts at 0, 120, 360, 840 s... while the service fails
//   leaving        a slow reply after the game screen has gone
//   draining       twenty kept games, one transfer at a time, in order; a game the database
//                  cannot take, sent from memory
//   upgrade        the waiting rows survive the replacement of the working copy
#include <cstdint>
#include <string>
#include <vector>

#include "Database/DatabaseUpgrade.h"
#include "Database/OutboxTable.h"
#include "FinalRoundTesting.h"
#include "Scripts/Classes.h"
#include "SubmissionTesting.h"

namespace game_testing {
namespace {

using submission_testing::DecodeForm;
using submission_testing::ExpectedForm;

class ScoreOutboxTest : public FinalRoundTest {
 protected:
  void SetUp() override {
    FinalRoundTest::SetUp();
    RegisterGameClasses(registry);  // the screens a player leaves the game for
  }

  Profile Player() {
    return {.name = "Ola", .gender = "k", .avatar = "2", .username = "ola z Krakowa", .id = "1700000000777"};
  }

  // A final won with 1500 points; the form it must send, from the game's own start and end.
  submission_testing::Pairs WinFinal() {
    Composing({1000, 0, 0}, 5, {}, Player());
    Compose("Adam Mickiewicz");
    EndPress();
    Tick(4.05);
    const Json s = State();
    const Profile p = Player();
    return ExpectedForm({p.gender, p.avatar, p.name, p.username, 1500, p.id, s["tS"], s["tE"]},
                        Config::SignatureMultiplier());
  }

  void Unreachable() {
    Config::SetServiceBaseAddress("https://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()));
  }
  void Reachable() { Config::SetServiceBaseAddress(service.Url("")); }

  // Frames of no time until the service has read this many submissions (bounded: each pass
  // blocks in the web client's poll).
  bool AwaitRequests(int count) {
    for (int pass = 0; pass < 500 && static_cast<int>(Submissions().size()) < count; ++pass) {
      app->Web().Wait(10);
      Frame(0);
    }
    return static_cast<int>(Submissions().size()) == count;
  }

  // Steps the app's clock by this much, a second at a time, letting every transfer end.
  void Pass(double seconds) {
    for (double passed = 0; passed < seconds; passed += 1) {
      Tick(1);
      ASSERT_TRUE(AwaitOutcome());
    }
  }
};

// ---------------------------------------------------------------------------------------------
// unreachable

TEST_F(ScoreOutboxTest, AWinKeptWhileTheServiceCannotBeReachedIsSentOnceInItsOwnFormWhenItIsBack) {
  Unreachable();
  const submission_testing::Pairs built = WinFinal();
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(Waiting(), 1);
  EXPECT_EQ(service.Requests(), 0);

  // Back before the next attempt is due: nothing goes until then, and then the kept form.
  Reachable();
  Pass(ScoreOutbox::firstPause - 2);
  EXPECT_EQ(service.Requests(), 0);
  ASSERT_TRUE(Visible("canvasWin"));
  EXPECT_EQ(Text("winSubmission"), "WYNIK CZEKA NA WYSŁANIE");
  Pass(3);
  ASSERT_EQ(service.Requests(), 1);
  EXPECT_EQ(DecodeForm(Submissions().at(0).body), built);
  EXPECT_EQ(Waiting(), 0);
  EXPECT_EQ(Text("winSubmission"), "WYNIK ZAPISANY W RANKINGU") << "the panel follows the later attempt";
  Pass(2 * ScoreOutbox::longestPause);
  EXPECT_EQ(service.Requests(), 1) << "answered, it is never sent again";
}

// The menu opening tries again at once, long before the next attempt is due.
TEST_F(ScoreOutboxTest, OpeningTheMenuSendsWhatWaitsAtOnce) {
  Unreachable();
  const submission_testing::Pairs built = WinFinal();
  ASSERT_TRUE(AwaitOutcome());
  Reachable();
  Tick(10);
  EXPECT_EQ(service.Requests(), 0);
  Do({{"open", "boot"}});  // the app's start, which opens the menu 1.5 s later
  Tick(1.6);
  ASSERT_EQ(Scene(), "menu");
  ASSERT_TRUE(AwaitRequests(1));
  EXPECT_EQ(DecodeForm(Submissions().at(0).body), built);
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(Waiting(), 0);
}

// ---------------------------------------------------------------------------------------------
// pauses

TEST_F(ScoreOutboxTest, WhileTheServiceFailsTheAttemptsComeAfterAPauseThatDoublesUpToItsLongest) {
  serviceReply = {.status = 503, .body = R"({"msg": "unavailable"})"};
  WinFinal();
  ASSERT_TRUE(AwaitOutcome());
  ASSERT_EQ(service.Requests(), 1);
  double pause = ScoreOutbox::firstPause;
  for (int attempt = 2; attempt <= 7; ++attempt) {
    SCOPED_TRACE(attempt);
    Pass(pause - 1);
    EXPECT_EQ(service.Requests(), attempt - 1) << "too early";
    Pass(1);
    EXPECT_EQ(service.Requests(), attempt) << "not at its moment";
    pause = std::min(2 * pause, ScoreOutbox::longestPause);
  }
  EXPECT_EQ(pause, ScoreOutbox::longestPause);
  EXPECT_EQ(Waiting(), 1);

  // The answer that decides ends it.
  serviceReply = {.body = R"({"msg": "ok"})"};
  Pass(pause);
  EXPECT_EQ(Waiting(), 0);
}

// ---------------------------------------------------------------------------------------------
// leaving

TEST_F(ScoreOutboxTest, ASlowReplyThatComesAfterTheGameScreenHasGoneStillEndsTheWinOnce) {
  serviceReply = {.body = R"({"msg": "ok"})", .held = true};
  WinFinal();
  ASSERT_TRUE(AwaitRequests(1));
  Do({{"open", "rules"}});  // the player leaves while the reply is on its way
  EXPECT_EQ(Scene(), "rules");
  Tick(5);
  EXPECT_EQ(Waiting(), 1);
  EXPECT_TRUE(services->Outbox().Sending()) << "leaving the screen ended the transfer";
  EXPECT_EQ(service.ReleaseHeld(), 1u);
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(Waiting(), 0);
  Pass(2 * ScoreOutbox::longestPause);
  EXPECT_EQ(service.Requests(), 1);
}

// ---------------------------------------------------------------------------------------------
// draining

TEST_F(ScoreOutboxTest, TwentyWaitingGamesGoOneAtATimeOldestFirst) {
  {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    ASSERT_TRUE(db.Init());
    for (int game = 0; game < 20; ++game)
      ASSERT_TRUE(OutboxTable::Add(db, protocol::saveScorePath, {{"lang", "pl"}, {"score", std::to_string(game)}}));
  }
  serviceReply = {.body = R"({"msg": "replay"})", .held = true};
  OpenGame();  // the app's start sends what waits
  for (int game = 0; game < 20; ++game) {
    SCOPED_TRACE(game);
    ASSERT_TRUE(AwaitRequests(game + 1));
    for (int frame = 0; frame < 10; ++frame) {
      app->Web().Wait(5);
      Frame(0);
    }
    EXPECT_EQ(service.Requests(), game + 1) << "a second transfer began before the first was answered";
    EXPECT_EQ(DecodeForm(Submissions().at(static_cast<std::size_t>(game)).body),
              (submission_testing::Pairs{{"lang", "pl"}, {"score", std::to_string(game)}}));
    EXPECT_EQ(service.ReleaseHeld(), 1u);
  }
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(Waiting(), 0);
}

// A database that cannot take the game: it waits in memory for this run, and is sent all the same.
TEST_F(ScoreOutboxTest, AWinThatTheDatabaseCannotTakeIsStillSent) {
  Unreachable();
  Execute("CREATE VIEW Outbox AS SELECT 1 AS Id, 'not a form' AS Form");  // no row can be written
  const submission_testing::Pairs built = WinFinal();
  ASSERT_TRUE(AwaitOutcome());
  Reachable();
  Pass(ScoreOutbox::firstPause);
  ASSERT_EQ(service.Requests(), 1);
  EXPECT_EQ(DecodeForm(Submissions().at(0).body), built);
  ASSERT_TRUE(AwaitOutcome());
  Pass(2 * ScoreOutbox::longestPause);
  EXPECT_EQ(service.Requests(), 1);
}

// ---------------------------------------------------------------------------------------------
// upgrade

TEST_F(ScoreOutboxTest, WaitingGamesAreCarriedIntoANewlyShippedDatabaseAsTheyWere) {
  platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
  ASSERT_TRUE(db.Init());
  const platform::FormFields first{{"lang", "pl"}, {"name", "Łucja & \"Ola\""}}, second{{"lang", "pl"}, {"score", "-5"}};
  ASSERT_TRUE(OutboxTable::Add(db, protocol::saveScorePath, first));
  ASSERT_TRUE(OutboxTable::Add(db, protocol::saveScorePath, second));
  const std::vector<Outbox> before = OutboxTable::All(db);
  ASSERT_TRUE(db.Execute("UPDATE Settings SET Version = 1"));
  ASSERT_TRUE(DatabaseUpgrade::Run(db));
  const std::vector<Outbox> after = OutboxTable::All(db);
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].Id, before[i].Id);
    EXPECT_EQ(after[i].Form, before[i].Form);
  }
  EXPECT_EQ(OutboxTable::FormOf(after[0].Form), first);
  EXPECT_EQ(OutboxTable::FormOf(after[1].Form), second);
}

}  // namespace
}  // namespace game_testing
