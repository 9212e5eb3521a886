// The service over real HTTPS on loopback, in this process on a clock the test sets: the app's
// own client end to end, the exact paths, the reply type, and what guards the process: bodies
// too large, a flood from one address, garbage on the socket, clients that go quiet, and log
// lines that never carry a form's values. (connections_test.cpp: what holds under attack.)
#include <gtest/gtest.h>

#include <chrono>

#include "HttpTesting.h"
#include "InProcessServer.h"
#include "RawTls.h"
#include "platform/Http.h"
#include "server/Periods.h"

namespace {

using platform::Json;
using server_testing::Answer;
using server_testing::Get;
using server_testing::InProcessServer;
using server_testing::PostBody;
using server_testing::PostForm;
using server_testing::RawTls;

constexpr std::int64_t now = 1'798'113'600;

// ---------------------------------------------------------------------------------------------
// tests

TEST(RoutesTest, TheAppsOwnClientRegistersSubmitsAndReads) {
  http_testing::UnsetProxies();
  InProcessServer server(now);
  platform::HttpClient client(platform::HttpSettings{10, 30, server.CaFile().string()});
  const std::string base = "https://127.0.0.1:" + std::to_string(server.Port());
  auto exchange = [&](std::shared_ptr<platform::HttpTransfer> transfer) {
    http_testing::Finish(client, *transfer);
    EXPECT_EQ(transfer->Result().outcome, platform::HttpOutcome::Success) << transfer->Result().error;
    return Json::parse(transfer->Result().body);
  };
  // A login name with a space, an ampersand and Polish letters arrives intact.
  const std::string username = "Żaba & Łoś=1";
  EXPECT_EQ(exchange(client.PostForm(base + server_testing::saveUser, server_testing::RegistrationForm({.username = username, .id = "31"}))),
            (Json{{"msg", "ok"}}));
  EXPECT_EQ(exchange(client.PostForm(base + server_testing::saveScore,
                                     server_testing::SignedScoreForm({.id = "31", .score = 2400, .start = now - 900, .end = now, .username = username}))),
            (Json{{"msg", "ok"}}));
  const Json ranking = exchange(client.Get(base + server_testing::Ranking("d")));
  EXPECT_EQ(ranking["msg"], "ok");
  EXPECT_EQ(ranking["scores"][0]["username"], username);
  EXPECT_EQ(ranking["scores"][0]["score"], 2400);
  EXPECT_EQ(exchange(client.Get(base + server_testing::top))["scores"], ranking["scores"]);
}

TEST(RoutesTest, OnlyTheKnownPathsAnswerAndTheAppsRepliesAreJson) {
  InProcessServer server(now);
  auto client = server.NewClient();
  struct Case {
    const char* method;
    const char* target;
    int status;
    const char* msg;
  };
  const Case cases[] = {
      {"GET", "/zuchwal/API_TEST/top.php?system=a", 200, "error_no_score"},
      {"GET", "/zuchwal/API_TEST/ranking.php?system=a&time=m", 200, "error_no_score"},
      {"POST", "/zuchwal/API_TEST/saveUser.php", 400, "bad_request"},
      {"POST", "/zuchwal/API_TEST/saveScore.php", 400, "bad_request"},
      {"POST", "/zuchwal/API_TEST/reportQuestion.php", 400, "bad_request"},
      {"GET", "/zuchwal/API_TEST/reportQuestion.php", 404, "not_found"},
      {"GET", "/zuchwal/API_TEST/ranking.php?system=a&time=x", 400, "bad_request"},
      {"GET", "/zuchwal/API_TEST/topXphp?system=a", 404, "not_found"},
      {"GET", "/zuchwal/API_TEST/top.php/more?system=a", 404, "not_found"},
      {"GET", "/zuchwal/API_TEST/saveUser.php", 404, "not_found"},
      {"POST", "/zuchwal/API_TEST/top.php?system=a", 404, "not_found"},
      {"GET", "/index.html", 404, "not_found"},
      {"POST", "/", 404, "not_found"},
  };
  for (const Case& c : cases) {
    const auto result = std::string(c.method) == "GET" ? client->Get(c.target) : client->Post(c.target, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result) << c.target;
    EXPECT_EQ(result->status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8") << c.target;
    EXPECT_EQ(Json::parse(result->body)["msg"], c.msg) << c.target;
  }
}

TEST(RoutesTest, ABodyOver8KiBOrWithoutALengthIsRefusedUnread) {
  InProcessServer server(now);
  auto client = server.NewClient();
  EXPECT_EQ(PostBody(*client, server_testing::saveUser, std::string(8 * 1024 + 1, 'a')), (Answer{413, R"({"msg":"too_large"})"}));
  EXPECT_EQ(PostBody(*client, server_testing::saveUser, std::string(8 * 1024, 'a')).first, 400);  // at the limit: read, and refused as a form

  RawTls chunked(server.Port());
  chunked.Send("POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
               std::string("2001\r\n") + std::string(0x2001, 'a') + "\r\n0\r\n\r\n");
  const auto reply = chunked.Read(std::chrono::seconds(10), 1);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->starts_with("HTTP/1.1 411")) << *reply;  // no length, no reading
}

TEST(RoutesTest, AFloodFromOneAddressIsCutToTheRate) {
  InProcessServer server(now);  // its clock stands still until the test moves it
  auto client = server.NewClient();
  auto served = [&](int requests) {
    int ok = 0;
    for (int i = 0; i < requests; ++i) {
      const Answer answer = Get(*client, server_testing::top);
      if (answer.first == 200) ++ok;
      else EXPECT_EQ(answer, (Answer{429, R"({"msg":"too_many_requests"})"}));
    }
    return ok;
  };
  EXPECT_EQ(served(50), 40);  // the burst
  server.clock.Advance(1);
  EXPECT_EQ(served(30), 20);  // then 20 a second
  EXPECT_NE(std::find(server.Lines().begin(), server.Lines().end(), "refused 127.0.0.1 top too_many_requests"),
            server.Lines().end());
}

TEST(RoutesTest, GarbageOnTheSocketIsRefusedAndServiceGoesOn) {
  InProcessServer server(now);
  const std::string garbage[] = {
      std::string("\x00\x01\x02 garbage\r\n\r\n", 16),
      "GET /zuchwal/API_TEST/top.php?system=a HTTP/9.9\r\n\r\n",
      "POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
      "POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
      "GET /" + std::string(20'000, 'a') + " HTTP/1.1\r\n\r\n",
      "GET / HTTP/1.1\r\n" + std::string(20'000, 'h') + ": x\r\n\r\n",
  };
  for (const std::string& bytes : garbage) {
    RawTls connection(server.Port());
    connection.Send(bytes);
    const auto reply = connection.Read(std::chrono::seconds(10), 1);
    ASSERT_TRUE(reply) << bytes.substr(0, 40);
    EXPECT_TRUE(reply->starts_with("HTTP/1.1 4")) << bytes.substr(0, 40) << ": " << reply->substr(0, 60);
    EXPECT_NE(reply->find("Connection: close"), std::string::npos) << reply->substr(0, 200);
    EXPECT_NE(reply->find("\r\n\r\n{\"msg\":"), std::string::npos) << reply->substr(0, 200);
  }
  RawTls plain(server.Port(), false);  // HTTP where TLS is spoken
  plain.Send("GET /zuchwal/API_TEST/top.php?system=a HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(plain.Read(std::chrono::seconds(10)));  // closed

  auto client = server.NewClient();
  EXPECT_EQ(Get(*client, server_testing::top).first, 200);
}

// The service's clock is stepped; a cut comes within a tenth of a second of real time after.
TEST(RoutesTest, AClientThatGoesQuietIsCutOff) {
  InProcessServer server(now);
  RawTls halfRequest(server.Port());
  halfRequest.Send("POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nlang=pl");
  RawTls halfHead(server.Port());
  halfHead.Send("GET /zuchwal/API_TEST/top.php?sys");
  RawTls noHandshake(server.Port(), false);
  // A byte every quarter second never leaves the connection quiet for long, yet it is cut
  // once its request has taken the 5 s.
  RawTls trickle(server.Port());
  const std::string form = server_testing::Encode(server_testing::RegistrationForm({.id = "1"}));
  const std::string registration =
      "POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
  // Others are served meanwhile; and once one connected later is, the service has seen the
  // quiet ones start (the one without a handshake gives no other sign of it).
  auto client = server.NewClient();
  EXPECT_EQ(Get(*client, server_testing::top).first, 200);
  for (std::size_t byte = 0; byte < 20; ++byte) {
    trickle.Send(registration.substr(byte, 1));
    server.clock.Advance(0.25);
  }
  EXPECT_EQ(Get(*client, server_testing::top).first, 200);

  server.clock.Advance(0.25);
  for (RawTls* quiet : {&halfRequest, &halfHead, &noHandshake, &trickle}) EXPECT_TRUE(quiet->Closed());
  trickle.Send(registration.substr(20));  // too late
  EXPECT_EQ(server.store.FindProfile("1"), std::nullopt);
}

TEST(RoutesTest, AKeptAliveConnectionHasTheAllowanceAgainAfterEachReply) {
  InProcessServer server(now);
  RawTls connection(server.Port());
  for (int request = 0; request < 3; ++request) {  // 12 s in all, each request 4 s after the last reply
    server.clock.Advance(4);
    connection.Send("GET /zuchwal/API_TEST/top.php?system=a HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto reply = connection.Read(std::chrono::seconds(10), 1);
    ASSERT_TRUE(reply) << request;
    EXPECT_TRUE(reply->starts_with("HTTP/1.1 200")) << request << ": " << reply->substr(0, 60);
  }
  server.clock.Advance(5);
  EXPECT_TRUE(connection.Closed());
}

// With the replies of reads kept (as on SQLite), a reading request again within the second is
// answered from memory, yet a score just accepted by this process always shows.
TEST(RoutesTest, AKeptReadReplyNeverHidesAWriteOfThisProcess) {
  InProcessServer server(now, {}, {.readRepliesKept = true});
  auto client = server.NewClient();
  EXPECT_EQ(Get(*client, server_testing::Ranking("d")).second, R"({"msg":"error_no_score","scores":[]})");
  // A score put into the store behind the service's back is not seen within the second...
  server.store.Record({"5", 700, now - 600, now, "behind", now, server::PeriodCalendar("Europe/Warsaw").PeriodsOf(now)},
                      {"5", "Ola", "ola", "Ola", "k", "1"});
  EXPECT_EQ(Get(*client, server_testing::Ranking("d")).second, R"({"msg":"error_no_score","scores":[]})");
  // ...and one the service accepts is, with it.
  ASSERT_EQ(PostForm(*client, server_testing::saveScore, server_testing::SignedScoreForm({.start = now - 600, .end = now})).second,
            R"({"msg":"ok"})");
  EXPECT_EQ(Json::parse(Get(*client, server_testing::Ranking("d")).second)["scores"].size(), 2u);
}

TEST(RoutesTest, RefusalsAreLoggedWithoutTheFormsValues) {
  InProcessServer server(now);
  auto client = server.NewClient();
  const std::string secret = "TajnaWartosc";
  PostForm(*client, server_testing::saveScore,
           server_testing::With(server_testing::SignedScoreForm({.start = now - 600, .end = now, .name = secret}), "gender", secret));
  PostForm(*client, server_testing::saveScore, server_testing::SignedScoreForm({.start = now - 600, .end = now, .username = secret, .multiplier = 3}));
  PostForm(*client, server_testing::saveUser, server_testing::RegistrationForm({.username = secret, .id = "1"}));  // accepted: no line
  EXPECT_EQ(server.Lines(), (std::vector<std::string>{"refused 127.0.0.1 saveScore bad_request gender",
                                                      "refused 127.0.0.1 saveScore bad_signature"}));
}

}  // namespace
