// A player's report of a question over real HTTPS on loopback, through the whole service on a
// clock the test sets: its replies (kept once per profile, question and bank's version; an
// unknown profile; a time out of the window; a bad field), and the network rules it shares with
// the other writes: the body's limit, the rate per address counted with every other request, the
// end of a connection after a refusal, and the kept replies of reads, which a report leaves.
#include <gtest/gtest.h>

#include <chrono>

#include "InProcessServer.h"
#include "RawTls.h"
#include "server/Periods.h"

namespace {

using server_testing::Answer;
using server_testing::Get;
using server_testing::InProcessServer;
using server_testing::PostBody;
using server_testing::PostForm;
using server_testing::RawTls;
using server_testing::ReportForm;

constexpr std::int64_t reportedAt = 1'798'113'600;

// The service with one registered player, "1".
class ReportQuestionTest : public testing::Test {
 protected:
  explicit ReportQuestionTest(server::ServerLimits limits = {}) : server(reportedAt, {}, limits), client(server.NewClient()) {
    EXPECT_EQ(PostForm(*client, server_testing::saveUser, server_testing::RegistrationForm({.id = "1"})).second, R"({"msg":"ok"})");
  }
  Answer Report(const server_testing::QuestionReport& report) {
    return PostForm(*client, server_testing::reportQuestion, ReportForm(report));
  }
  std::string ReportRequest(const server_testing::QuestionReport& report) const {
    const std::string form = server_testing::Encode(ReportForm(report));
    return "POST " + server_testing::reportQuestion + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(form.size()) +
           "\r\n\r\n" + form;
  }

  InProcessServer server;
  std::unique_ptr<httplib::SSLClient> client;
};

TEST_F(ReportQuestionTest, AReportIsKeptOncePerProfileQuestionAndBankVersion) {
  struct Case {
    const char* what;
    server_testing::QuestionReport report;
    Answer expected;
  };
  const Answer ok{200, R"({"msg":"ok"})"}, already{200, R"({"msg":"already_reported"})"};
  const Case cases[] = {
      {"a first report", {.question = "17", .bank = "3", .reason = "typo", .time = reportedAt}, ok},
      {"the same again", {.question = "17", .bank = "3", .reason = "typo", .time = reportedAt}, already},
      {"for another reason, later", {.question = "17", .bank = "3", .reason = "wrong_answer", .time = reportedAt + 60}, already},
      {"the question of another bank's version", {.question = "17", .bank = "4", .reason = "unclear", .time = reportedAt}, ok},
      {"the final's question of that id", {.kind = "final", .question = "17", .bank = "3", .time = reportedAt}, ok},
      {"an unknown profile's", {.id = "2", .time = reportedAt}, {200, R"({"msg":"unknown_profile"})"}},
      {"made 5 minutes ahead", {.question = "1", .time = reportedAt + 300}, ok},
      {"made 30 days ago", {.question = "2", .time = reportedAt - 30 * 24 * 60 * 60}, ok},
      {"more than 5 minutes ahead", {.question = "3", .time = reportedAt + 301}, {200, R"({"msg":"bad_time"})"}},
      {"more than 30 days ago", {.question = "3", .time = reportedAt - 30 * 24 * 60 * 60 - 1}, {200, R"({"msg":"bad_time"})"}},
      {"a question of no number", {.question = "0", .time = reportedAt}, {400, R"({"field":"question","msg":"bad_request"})"}},
  };
  for (const Case& c : cases) {
    client = server.NewClient();  // a refusal ends its connection
    EXPECT_EQ(Report(c.report), c.expected) << c.what;
  }
  // The first report stays as it came; the refused ones left nothing.
  EXPECT_EQ(server.store.Reports(0),
            (std::vector<server::ReportedQuestion>{{3, protocol::QuestionKind::Board, 1, {0, 0, 1, 0}, reportedAt},
                                                   {3, protocol::QuestionKind::Board, 2, {0, 0, 1, 0}, reportedAt},
                                                   {3, protocol::QuestionKind::Board, 17, {0, 0, 1, 0}, reportedAt},
                                                   {3, protocol::QuestionKind::Final, 17, {0, 0, 1, 0}, reportedAt},
                                                   {4, protocol::QuestionKind::Board, 17, {0, 1, 0, 0}, reportedAt}}));
  const auto lines = server.Lines();
  for (const char* line : {"refused 127.0.0.1 reportQuestion already_reported", "refused 127.0.0.1 reportQuestion unknown_profile",
                           "refused 127.0.0.1 reportQuestion bad_time", "refused 127.0.0.1 reportQuestion bad_request question"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(ReportQuestionTest, ABodyOver8KiBIsRefusedAndARefusalEndsItsConnection) {
  EXPECT_EQ(PostBody(*client, server_testing::reportQuestion, std::string(8 * 1024 + 1, 'a')), (Answer{413, R"({"msg":"too_large"})"}));
  // A report sent after a refused one on the same connection is never read as a request.
  const std::string refusedFirst[] = {
      ReportRequest({.question = "017", .time = reportedAt}),
      "POST " + server_testing::reportQuestion + " HTTP/1.1\r\nHost: x\r\nContent-Length: 9000\r\n\r\n",
  };
  for (const std::string& refused : refusedFirst) {
    RawTls connection(server.Port());
    connection.Send(refused + ReportRequest({.question = "5", .time = reportedAt}));
    const auto replies = connection.Read(std::chrono::seconds(10));
    ASSERT_TRUE(replies);
    EXPECT_EQ(RawTls::WholeReplies(*replies), 1) << *replies;
    EXPECT_TRUE(replies->starts_with("HTTP/1.1 4")) << *replies;
    EXPECT_NE(replies->find("Connection: close"), std::string::npos) << *replies;
  }
  EXPECT_EQ(server.store.Reports(0), std::vector<server::ReportedQuestion>{});
}

TEST_F(ReportQuestionTest, ReportsCountInTheRateOfTheAddressWithEveryOtherRequest) {
  // The registration was the first of the burst of 40; 19 reads and 20 reports use up the rest.
  for (int i = 0; i < 19; ++i) ASSERT_EQ(Get(*client, server_testing::top).first, 200) << i;
  for (int i = 1; i <= 20; ++i)
    ASSERT_EQ(Report({.question = std::to_string(i), .time = reportedAt}), (Answer{200, R"({"msg":"ok"})"})) << i;
  EXPECT_EQ(Report({.question = "21", .time = reportedAt}), (Answer{429, R"({"msg":"too_many_requests"})"}));
  client = server.NewClient();
  EXPECT_EQ(Get(*client, server_testing::top), (Answer{429, R"({"msg":"too_many_requests"})"}));
  server.clock.Advance(1);
  client = server.NewClient();
  EXPECT_EQ(Report({.question = "21", .time = reportedAt}), (Answer{200, R"({"msg":"ok"})"}));
  EXPECT_EQ(server.store.Reports(0).size(), 21u);
}

class ReportQuestionKeptRepliesTest : public ReportQuestionTest {
 protected:
  ReportQuestionKeptRepliesTest() : ReportQuestionTest({.readRepliesKept = true}) {}
};

// A report changes no ranking, so the kept reply of a read stays kept: a score put into the store
// behind the service's back stays unseen within the second after a report, and shows after a
// submission.
TEST_F(ReportQuestionKeptRepliesTest, AReportLeavesTheKeptRepliesOfReads) {
  const std::string empty = R"({"msg":"error_no_score","scores":[]})";
  EXPECT_EQ(Get(*client, server_testing::Ranking("d")).second, empty);
  server.store.Record({"5", 700, reportedAt - 600, reportedAt, "behind", reportedAt,
                       server::PeriodCalendar("Europe/Warsaw").PeriodsOf(reportedAt)},
                      {"5", "Ola", "ola", "Ola", "k", "1"});
  ASSERT_EQ(Report({.time = reportedAt}).second, R"({"msg":"ok"})");
  EXPECT_EQ(Get(*client, server_testing::Ranking("d")).second, empty);
  ASSERT_EQ(PostForm(*client, server_testing::saveScore,
                     server_testing::SignedScoreForm({.start = reportedAt - 600, .end = reportedAt}))
                .second,
            R"({"msg":"ok"})");
  EXPECT_EQ(platform::Json::parse(Get(*client, server_testing::Ranking("d")).second)["scores"].size(), 2u);
}

}  // namespace
