// The outbox of won games and question reports, in the app with its real working database and
// a score service on loopback over HTTPS: a win kept through a service that cannot be reached
// and sent once when it is back, in the very form built at the win; the pause between attempts
// growing on the app's clock; a transfer that outlives the game screen; twenty waiting games
// sent one at a time, oldest first; reports kept across a restart, kept or ended by each kind
// of reply, in one line with the games; and the table carried through the database upgrade.
//
//   unreachable    kept, then sent once in the same form, the win panel's line from waiting
//                  to saved; at once when the menu opens
//   pauses         attempts at 0, 120, 360, 840 s... while the service fails
//   leaving        a slow reply after the game screen has gone
//   draining       twenty kept games, one transfer at a time, in order; a game the database
//                  cannot take, sent from memory
//   reports        kept across a restart, to their own path; the replies that keep them; games
//                  and reports oldest first
//   upgrade        the waiting rows survive the replacement of the working copy; rows of an
//                  older app's table stay won games
#include <cstdint>
#include <string>
#include <vector>

#include "Database/DatabaseUpgrade.h"
#include "Database/OutboxTable.h"
#include "FinalRoundTesting.h"
#include "LogCapture.h"
#include "SubmissionTesting.h"
#include "protocol/Forms.h"

namespace game_testing {
namespace {

using submission_testing::DecodeForm;
using submission_testing::ExpectedForm;

class ScoreOutboxTest : public FinalRoundTest {
 protected:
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

  // Frames of no time until the service has read this many requests for the path (bounded:
  // each pass blocks in the web client's poll).
  bool AwaitRequests(int count, std::string_view path = protocol::saveScorePath) {
    const auto read = [&] { return static_cast<int>(service.ReceivedFor(std::string(path)).size()); };
    for (int pass = 0; pass < 500 && read() < count; ++pass) {
      Web().Wait(10);
      Frame(0);
    }
    return read() == count;
  }

  // A question's report as the report panel makes it.
  static platform::FormFields AReport(int question = 41) {
    return protocol::ReportQuestionForm({.kind = protocol::QuestionKind::Board,
                                         .question = question,
                                         .bankVersion = 3,
                                         .reason = protocol::ReportReason::Typo,
                                         .id = "1700000000777",
                                         .time = kClockAtStart});
  }
  std::vector<LoopbackServer::Request> Reports() {
    return service.ReceivedFor(std::string(protocol::reportQuestionPath));
  }
  // Kept in the working copy before the app starts, as an earlier run leaves it.
  void Kept(std::string_view path, const platform::FormFields& form) {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    ASSERT_TRUE(db.Init());
    ASSERT_TRUE(OutboxTable::Add(db, path, form));
  }

  // Steps the app's clock by this much, a second at a time, letting every transfer end: one
  // frame a second, not sixty, since the pauses are minutes long and checked to the second.
  void Pass(double seconds) {
    for (double passed = 0; passed < seconds; passed += 1) {
      Frame(1);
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
      Web().Wait(5);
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
// reports

TEST_F(ScoreOutboxTest, AReportKeptWhileTheServiceCannotBeReachedIsSentToItsPathAfterARestart) {
  Unreachable();
  OpenGame();
  const LogCapture log;
  services->Outbox().Submit(AReport(), protocol::reportQuestionPath);
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(Waiting(), 1);
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const LogCapture::Line& line) {
    return line.text.starts_with("a question report waits for the score service (") &&
           line.text.find("; waiting: a question report; next attempt in 120 s") != std::string::npos;
  })) << "the log says what waits";

  Reachable();
  OpenGame();  // the next start of the app sends what the last one left
  ASSERT_TRUE(AwaitRequests(1, protocol::reportQuestionPath));
  const platform::FormFields report = AReport();
  EXPECT_EQ(DecodeForm(Reports().at(0).body), submission_testing::Pairs(report.begin(), report.end()));
  EXPECT_EQ(Reports().at(0).contentType, "application/x-www-form-urlencoded");
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(Waiting(), 0);
  EXPECT_TRUE(Submissions().empty()) << "a report is no won game";
}

// No answer that decides (429, 5xx, a body that is no JSON `msg`) keeps the report; every
// reply with a `msg` ends it, the ones that say the service holds it as saved.
TEST_F(ScoreOutboxTest, A429Or5xxKeepsAReportAndEveryDecidedReplyEndsIt) {
  const struct {
    int status;
    const char* body;
    SubmissionState state;
  } cases[] = {
      {429, R"({"msg": "rate_limited"})", SubmissionState::Waiting},
      {500, R"({"msg": "error"})", SubmissionState::Waiting},
      {503, R"({"msg": "unavailable"})", SubmissionState::Waiting},
      {200, "kept", SubmissionState::Waiting},
      {200, R"({"msg": "ok"})", SubmissionState::Saved},
      {200, R"({"msg": "already_reported"})", SubmissionState::Saved},
      {200, R"({"msg": "unknown_profile"})", SubmissionState::Refused},
      {200, R"({"msg": "bad_time"})", SubmissionState::Refused},
      {400, R"({"msg": "bad_request", "field": "question"})", SubmissionState::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    Execute("DELETE FROM Outbox");
    service.Clear();
    serviceReply = {.status = c.status, .body = c.body};
    OpenGame();
    const ScoreOutbox::SubmissionId id = services->Outbox().Submit(AReport(), protocol::reportQuestionPath);
    ASSERT_TRUE(AwaitRequests(1, protocol::reportQuestionPath));
    ASSERT_TRUE(AwaitOutcome());
    EXPECT_EQ(services->Outbox().State(id), c.state);
    EXPECT_EQ(Waiting(), c.state == SubmissionState::Waiting ? 1 : 0);
  }
}

TEST_F(ScoreOutboxTest, GamesAndReportsWaitInOneLineOldestFirst) {
  const platform::FormFields game1{{"lang", "pl"}, {"score", "1"}}, game2{{"lang", "pl"}, {"score", "2"}};
  Kept(protocol::saveScorePath, game1);
  Kept(protocol::reportQuestionPath, AReport(7));
  Kept(protocol::saveScorePath, game2);
  Kept(protocol::reportQuestionPath, AReport(8));
  OpenGame();
  ASSERT_TRUE(AwaitRequests(2, protocol::reportQuestionPath));
  ASSERT_TRUE(AwaitOutcome());
  const std::string save(protocol::saveScorePath), report(protocol::reportQuestionPath);
  std::vector<std::pair<std::string, submission_testing::Pairs>> sent;
  for (const LoopbackServer::Request& request : service.Received())
    if (request.path == save || request.path == report) sent.emplace_back(request.path, DecodeForm(request.body));
  const auto pairs = [](const platform::FormFields& form) { return submission_testing::Pairs(form.begin(), form.end()); };
  EXPECT_EQ(sent, (decltype(sent){{save, pairs(game1)},
                                  {report, pairs(AReport(7))},
                                  {save, pairs(game2)},
                                  {report, pairs(AReport(8))}}));
  EXPECT_EQ(Waiting(), 0);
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

// An older app's table has no Path: its rows are won games, and stay so through the upgrade
// beside the rows a newer app kept with their paths.
TEST_F(ScoreOutboxTest, RowsOfAnOlderAppsTableStayWonGamesAndNewRowsKeepTheirPathsThroughTheUpgrade) {
  const platform::FormFields game{{"lang", "pl"}, {"score", "900"}};
  const std::string save(protocol::saveScorePath), report(protocol::reportQuestionPath);
  const struct {
    const char* name;
    bool newRow;
    std::vector<std::string> paths;
  } cases[] = {
      {"the older table alone", false, {save, save}},
      {"with a report kept by the newer app", true, {save, save, report}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(DataFiles::WorkingDatabase());
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    ASSERT_TRUE(db.Init());
    ASSERT_TRUE(db.Execute("CREATE TABLE Outbox (Id INTEGER PRIMARY KEY AUTOINCREMENT, Form TEXT NOT NULL)"));
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(db.Execute("INSERT INTO Outbox (Form) VALUES (?)", {OutboxTable::FormText(game)}));
    if (c.newRow) {
      ASSERT_TRUE(OutboxTable::Add(db, report, AReport()));
    }
    ASSERT_TRUE(db.Execute("UPDATE Settings SET Version = 1"));
    ASSERT_TRUE(DatabaseUpgrade::Run(db));
    const std::vector<Outbox> after = OutboxTable::All(db);
    std::vector<std::string> paths;
    for (const Outbox& row : after) paths.push_back(row.Path);
    EXPECT_EQ(paths, c.paths);
    ASSERT_EQ(after.size(), c.paths.size());
    EXPECT_EQ(OutboxTable::FormOf(after[0].Form), game);
    if (c.newRow) {
      EXPECT_EQ(OutboxTable::FormOf(after[2].Form), AReport());
    }
  }
}

}  // namespace
}  // namespace game_testing
