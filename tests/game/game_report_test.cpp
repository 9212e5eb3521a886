// Reporting a question from the game screen, played as a player would: the flag on a board
// question's reveal (after the user's answer and after an opponent's) and on the final's result
// panels; the panel of reasons, under which the game stands still and after which it goes on
// where it stood; the report the service receives for each reason; presses at the wrong moment.
//
//   fixture        a registered player, the reveals, the reports the service read
//   the flag       when it shows, and for whom
//   the panel      the game held while open; closed by a reason, ANULUJ or the Back key
//   the final      the win and game-over panels offer the final question
//   wrong moments  presses that must change nothing
//   the service    the project's own score service keeps the report once
#include <sstream>
#include <string>
#include <vector>

#include "Database/Model/Settings.h"
#include "FinalRoundTesting.h"
#include "HttpTesting.h"
#include "SubmissionTesting.h"
#include "protocol/Forms.h"
#ifdef TELETURNIEJ_SERVER_BINARY
#include "ScoreServiceProcess.h"
#endif

namespace game_testing {
namespace {

using protocol::QuestionKind;
using protocol::ReportReason;
using submission_testing::DecodeForm;
using submission_testing::Pairs;

const char* const kFlag = "reportFlag[0]";

// ---------------------------------------------------------------------------------------------
// fixture

class GameReport : public FinalRoundTest {
 protected:
  static Profile Player() {
    return {.name = "Ola", .gender = "k", .avatar = "2", .username = "ola", .id = "1700000000777"};
  }

  // The first board, with no wagers, of a game of this player.
  void BoardOf(const Profile& profile, engine::PlatformId on = engine::PlatformId::Desktop) {
    OpenGame(1, profile, on);
    Tick(0.6);
    Start();
  }
  // Cell 1 answered by the user; the right answer has just turned green.
  void UsersVerdict(bool right) {
    Pick(1);
    SilenceOpponents();
    Buzz();
    Answer(right ? RightAnswerButton() : WrongAnswerButton());
    Tick(0.95);
    EXPECT_FALSE(Visible(kFlag)) << "before the verdict";
    Tick(0.1);
  }
  // Cell 1 taken by opponent 1, whose verdict has just shown.
  void OpponentsVerdict() {
    Pick(1);
    Set("playerTime", {GameManager::noTime, 1.5, GameManager::noTime});
    Tick(1.2);
    ASSERT_EQ(State()["currentPlayer"], 1);  // it buzzed 0.1 s ago and thinks for 2 s
    Tick(1.85);
    EXPECT_FALSE(Visible(kFlag)) << "while the opponent thinks";
    Tick(0.1);
  }
  bool BoardIsBack() { return Visible("canvasCategory") && !Visible("canvasQuestion"); }

  std::vector<LoopbackServer::Request> Reports() {
    return service.ReceivedFor(std::string(protocol::reportQuestionPath));
  }
  // Frames of no time until the service has read this many reports (bounded: each pass blocks
  // in the web client's poll).
  bool AwaitReports(int count) {
    for (int pass = 0; pass < 500 && static_cast<int>(Reports().size()) < count; ++pass) {
      Web().Wait(10);
      Frame(0);
    }
    return static_cast<int>(Reports().size()) == count;
  }
  int BankVersion() { return Rows<Settings>("select Version from Settings where Id = 1").at(0).Version; }
  // The form of this player's report of the question, made now.
  Pairs ExpectedReport(QuestionKind kind, int question, ReportReason reason) {
    return protocol::ReportQuestionForm({.kind = kind,
                                         .question = question,
                                         .bankVersion = BankVersion(),
                                         .reason = reason,
                                         .id = Player().id,
                                         .time = WallClock()});
  }
  static std::string ReasonButton(ReportReason reason) {
    return "reportReason[" + std::to_string(static_cast<int>(reason)) + "]";
  }
};

// ---------------------------------------------------------------------------------------------
// the flag

TEST_F(GameReport, TheFlagShowsFromTheVerdictUntilTheBoardReturnsForAPlayerWithAProfileId) {
  const struct {
    const char* name;
    std::string id;
    char verdict;  // 'r', 'w': the user's answer; 'o': an opponent's
    double untilBoard;  // from the verdict
    bool shown;
  } cases[] = {
      {"the user's right answer", Player().id, 'r', 2.0, true},
      {"the user's wrong answer", Player().id, 'w', 2.0, true},
      {"an opponent's answer", Player().id, 'o', 3.0, true},
      {"no profile id", "-", 'r', 2.0, false},
      {"an id that no service registers", "17000x", 'o', 3.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Profile profile = Player();
    profile.id = c.id;
    BoardOf(profile);
    if (c.verdict == 'o') OpponentsVerdict();
    else UsersVerdict(c.verdict == 'r');
    ASSERT_EQ(Visible(kFlag), c.shown);
    if (c.shown) {
      EXPECT_EQ(Text("reportFlagText[0]"), "ZGŁOŚ PYTANIE");
      EXPECT_TRUE(Get(kFlag)["enabled"].get<bool>());
      EXPECT_EQ(Fields("ReportManager")["offeredQuestion"], Gm().askedQuestion.Id);
    }
    Tick(c.untilBoard - 0.1);
    EXPECT_EQ(Visible(kFlag), c.shown) << "the whole reveal";
    Tick(0.1);
    ASSERT_TRUE(BoardIsBack());
    EXPECT_FALSE(Visible(kFlag)) << "gone with the reveal";
    EXPECT_EQ(Fields("ReportManager")["offeredKind"], "");
  }
}

// ---------------------------------------------------------------------------------------------
// the panel

TEST_F(GameReport, ThePanelHoldsTheGameAndTheBoardReturnsAfterItClosesWhenItWouldHave) {
  const struct {
    const char* name;
    const char* close;  // the button pressed, or "back" for the Back key
    std::optional<ReportReason> reason;
    char verdict;
  } cases[] = {
      {"wrong answer", "reportReason[0]", ReportReason::WrongAnswer, 'r'},
      {"unclear, after an opponent's answer", "reportReason[1]", ReportReason::Unclear, 'o'},
      {"typo", "reportReason[2]", ReportReason::Typo, 'w'},
      {"other", "reportReason[3]", ReportReason::Other, 'r'},
      {"ANULUJ", "reportCancel", std::nullopt, 'r'},
      {"the Back key", "back", std::nullopt, 'o'},
  };
  int reports = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.Clear();
    BoardOf(Player(), engine::PlatformId::Android);  // where the Back key acts
    if (c.verdict == 'o') OpponentsVerdict();
    else UsersVerdict(c.verdict == 'r');
    const double untilBoard = c.verdict == 'o' ? 3.0 : 2.0;
    Tick(0.5);
    ASSERT_EQ(Press(kFlag), kFlag);
    ASSERT_TRUE(Visible("reportPanel"));
    const Json held = Do({{"tick", 20}});
    EXPECT_TRUE(held.value("paused", false));
    const double stood = held["time"];
    EXPECT_TRUE(Visible("reportPanel"));
    EXPECT_FALSE(BoardIsBack()) << "the board waits under the panel";
    EXPECT_EQ(Do({{"tick", 5}})["time"], stood) << "the app's clock stands";

    const Pairs expected =
        ExpectedReport(QuestionKind::Board, Gm().askedQuestion.Id, c.reason.value_or(ReportReason::Other));
    if (std::string(c.close) == "back") Do({{"key", "back"}});
    else ASSERT_EQ(Press(c.close), c.close);
    Frame(0);
    EXPECT_FALSE(Visible("reportPanel"));
    EXPECT_FALSE(Visible("canvasExit")) << "the Back key closed the panel and nothing else";
    EXPECT_EQ(Text("reportFlagText[0]"), c.reason ? "ZGŁOSZONO" : "ZGŁOŚ PYTANIE");
    EXPECT_EQ(Get(kFlag)["enabled"].get<bool>(), !c.reason);

    Tick(untilBoard - 0.5 - 0.1);
    EXPECT_FALSE(BoardIsBack()) << "not before its time";
    EXPECT_TRUE(Visible(kFlag));
    Tick(0.1);
    EXPECT_TRUE(BoardIsBack()) << "at the moment it was due, on the app's clock";

    if (c.reason) {
      ++reports;
      ASSERT_TRUE(AwaitReports(1));
      EXPECT_EQ(DecodeForm(Reports().at(0).body), expected);
      ASSERT_TRUE(AwaitOutcome());
      EXPECT_EQ(Waiting(), 0) << "the service's ok ends it";
    } else {
      ASSERT_TRUE(AwaitOutcome());
      EXPECT_EQ(Reports().size(), 0u) << "nothing is reported";
    }
  }
  EXPECT_EQ(reports, 4);
}

// The panel's words, as the player reads them.
TEST_F(GameReport, ThePanelListsTheFourReasonsAndACancel) {
  BoardOf(Player());
  UsersVerdict(true);
  ASSERT_EQ(Press(kFlag), kFlag);
  const char* const texts[] = {"Błędna odpowiedź", "Niejasne pytanie", "Literówka", "Inny powód"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Get("reportReason[" + std::to_string(i) + "]")["children"][0]["text"], texts[i]);
  EXPECT_EQ(Get("reportCancel")["children"][0]["text"], "ANULUJ");
}

// The keys reach the flag and the panel as clicks do: under the panel's cover only its buttons.
TEST_F(GameReport, TheArrowsAndReturnReachTheFlagAndOnlyThePanelsButtonsWhileItIsOpen) {
  BoardOf(Player());
  UsersVerdict(true);
  std::string focus;
  for (int step = 0; step < 6 && focus != kFlag; ++step) focus = Do({{"key", "down"}})["hit"].get<std::string>();
  ASSERT_EQ(focus, kFlag);
  ASSERT_EQ(Do({{"key", "return"}})["hit"], kFlag);
  ASSERT_TRUE(Visible("reportPanel"));
  std::vector<std::string> visited;
  for (int step = 0; step < 6; ++step) visited.push_back(Do({{"key", "down"}})["hit"].get<std::string>());
  EXPECT_EQ(visited, (std::vector<std::string>{"reportReason[0]", "reportReason[1]", "reportReason[2]",
                                                "reportReason[3]", "reportCancel", "reportCancel"}));
  EXPECT_EQ(Do({{"key", "1"}})["hit"], nullptr) << "the answers' keys stop at the cover";
  EXPECT_EQ(Do({{"key", "up"}})["hit"], "reportReason[3]");
  ASSERT_EQ(Do({{"key", "return"}})["hit"], "reportReason[3]");
  EXPECT_FALSE(Visible("reportPanel"));
  ASSERT_TRUE(AwaitReports(1));
  EXPECT_EQ(DecodeForm(Reports().at(0).body).at(6), (std::pair<std::string, std::string>{"reason", "other"}));
}

// ---------------------------------------------------------------------------------------------
// the final

TEST_F(GameReport, TheFinalsResultPanelOffersTheFinalQuestion) {
  const struct {
    const char* name;
    std::array<int, 3> scores;
    const char* words;
    std::array<int, 2> stakes;  // of the opponents, who answer right
    const char* flag;
    const char* other;
  } cases[] = {
      {"won", {1000, 0, 0}, "Adam Mickiewicz", {0, 0}, "reportFlag[1]", "reportFlag[2]"},
      {"lost", {1000, 2000, 0}, "Juliusz Słowacki", {100, 0}, "reportFlag[2]", "reportFlag[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.Clear();
    Composing(c.scores, 1, {}, Player());
    Compose(c.words);
    SeedOpponents(c.stakes, {true, true});
    EndPress();
    Tick(12.9);
    EXPECT_FALSE(Visible(c.flag)) << "before the result panel";
    Tick(0.2);
    ASSERT_TRUE(Visible(c.flag));
    EXPECT_FALSE(Visible(c.other));
    EXPECT_FALSE(Visible(kFlag));
    ASSERT_EQ(Press(c.flag), c.flag);
    const Pairs expected = ExpectedReport(QuestionKind::Final, 3, ReportReason::Typo);
    ASSERT_EQ(Press(ReasonButton(ReportReason::Typo)), ReasonButton(ReportReason::Typo));
    EXPECT_EQ(Get(c.flag)["children"][1]["text"], "ZGŁOSZONO");
    ASSERT_TRUE(AwaitReports(1));
    EXPECT_EQ(DecodeForm(Reports().at(0).body), expected);
  }
}

TEST_F(GameReport, AGameOverBeforeTheFinalOffersNoReport) {
  BoardOf(Player());
  Gm().ShowGameOver();  // as after a second stage below 200 points: no final question was drawn
  Tick(0.4);
  ASSERT_TRUE(Visible("canvasGameOver"));
  EXPECT_FALSE(Visible("reportFlag[2]"));
}

// ---------------------------------------------------------------------------------------------
// wrong moments

TEST_F(GameReport, PressesAtTheWrongMomentChangeNothing) {
  BoardOf(Player());
  Pick(1);
  SilenceOpponents();
  EXPECT_NE(Press(kFlag), kFlag) << "no flag while the question is asked";
  Buzz();
  Answer(RightAnswerButton());
  Tick(1.05);

  ASSERT_EQ(Press(kFlag), kFlag);
  EXPECT_EQ(Press(kFlag), "reportPanel") << "the panel's cover takes a second press";
  EXPECT_TRUE(Visible("reportPanel"));
  ASSERT_EQ(Press("reportCancel"), "reportCancel");
  EXPECT_NE(Press("reportReason[0]"), "reportReason[0]") << "a reason after the cancel";
  EXPECT_NE(Press("reportCancel"), "reportCancel") << "a second cancel";

  ASSERT_EQ(Press(kFlag), kFlag);
  ASSERT_EQ(Press("reportReason[3]"), "reportReason[3]");
  EXPECT_NE(Press("reportReason[3]"), "reportReason[3]") << "the same reason again";
  EXPECT_EQ(Press(kFlag), kFlag) << "the flag says ZGŁOSZONO and takes the press";
  EXPECT_FALSE(Visible("reportPanel")) << "but opens nothing";

  Tick(2.0);
  ASSERT_TRUE(BoardIsBack());
  EXPECT_NE(Press(kFlag), kFlag) << "the reveal has ended";
  EXPECT_FALSE(Visible("reportPanel"));
  ASSERT_TRUE(AwaitReports(1));
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(Reports().size(), 1u) << "one report, whatever was pressed around it";
  EXPECT_EQ(Fields("ReportManager")["reported"], Json::array({"board " + std::to_string(Gm().askedQuestion.Id)}));
}

// ---------------------------------------------------------------------------------------------
// the service

#ifdef TELETURNIEJ_SERVER_BINARY

// The project's own score service, its clock where the app's starts, with the player
// registered; the app trusts its certificate.
class GameReportService : public GameReport {
 protected:
  void SetUp() override {
    GameReport::SetUp();
    web.caFile = real.CaFile().string();
    Config::SetServiceBaseAddress(real.BaseUrl());
    platform::HttpClient client(web);
    const auto transfer = client.PostForm(real.BaseUrl() + std::string(protocol::saveUserPath),
                                          protocol::SaveUserForm({.username = "Ola z Krakowa",
                                                                  .gender = Player().gender,
                                                                  .avatar = Player().avatar,
                                                                  .id = Player().id}));
    http_testing::Finish(client, *transfer);
    ASSERT_EQ(platform::Json::parse(transfer->Result().body, nullptr, false).value("msg", ""), "ok");
  }
  // The listing's row of the question: its counts by reason and all, or none.
  std::optional<std::vector<int>> Listed(const std::string& kind, int question) {
    platform::ChildProcess listing({TELETURNIEJ_SERVER_BINARY, "reports", "--data", real.DataFolder().string()});
    // No line holds a NUL: the bounded wait ends when the listing closes its output.
    listing.WaitForLine(std::string_view("\0", 1), std::chrono::seconds(10));
    EXPECT_TRUE(listing.Ended());
    for (const std::string& line : listing.Lines()) {
      std::istringstream in(line);
      std::string bank, listedKind;
      int id = 0;
      std::vector<int> counts(5);
      if (!(in >> bank >> listedKind >> id) || listedKind != kind || id != question) continue;
      for (int& count : counts) in >> count;
      return counts;
    }
    return std::nullopt;
  }

  ScoreServiceProcess real{{"--clock", std::to_string(kClockAtStart)}};
};

TEST_F(GameReportService, TheServiceKeepsTheReportAndTakesTheSameReportAgainAsAlreadyReported) {
  BoardOf(Player());
  UsersVerdict(false);
  const int question = Gm().askedQuestion.Id;
  ASSERT_EQ(Press(kFlag), kFlag);
  const Pairs sent = ExpectedReport(QuestionKind::Board, question, ReportReason::WrongAnswer);
  ASSERT_EQ(Press(ReasonButton(ReportReason::WrongAnswer)), ReasonButton(ReportReason::WrongAnswer));
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(Waiting(), 0) << "the service's ok ends it";
  EXPECT_EQ(Listed("board", question), (std::vector<int>{1, 0, 0, 0, 1}));

  // The same report again, as a run whose reply was lost sends it: the service holds it already.
  const ScoreOutbox::SubmissionId id = services->Outbox().Submit(sent, protocol::reportQuestionPath);
  ASSERT_TRUE(AwaitOutcome());
  EXPECT_EQ(services->Outbox().State(id), SubmissionState::Saved);
  EXPECT_EQ(Waiting(), 0) << "decided: removed";
  EXPECT_TRUE(real.WaitForLine("already_reported"));
  EXPECT_EQ(Listed("board", question), (std::vector<int>{1, 0, 0, 0, 1})) << "kept once, as it first came";
}

#endif

}  // namespace
}  // namespace game_testing
