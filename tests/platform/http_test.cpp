// The web client against a real HTTP server on loopback.
//
//   encoding   form fields percent-encoded as a browser sends a form
//   outcomes   success, HTTP errors, a reply that is not text, no server, no reply in time
//   posting    the server receives the encoded fields in order
//   lifetime   transfers let go by their caller, several at once, the client closed first
#include "platform/Http.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "HttpTesting.h"
#include "LoopbackServer.h"

using http_testing::Finish;
using http_testing::UnsetProxies;
using platform::FormFields;
using platform::HttpClient;
using platform::HttpOutcome;
using platform::HttpSettings;
using platform::HttpTransfer;

namespace {

// The last bytes break UTF-8 in two ways: C3 must be followed by a continuation byte from 80 to
// BF, but 28 is not one, and FF and FE never occur at all. The length of 8 counts bytes, so it has
// to change along with the text.
const std::string kNotUtf8 = std::string("ok \xC3\x28 \xFF\xFE", 8);

// Picks the reply by path alone, so GET and POST are answered alike. The tests ask for /silent,
// which has no entry and falls through to the last line. A mistyped path does the same and waits
// for the client's time-out instead of giving a 404.
LoopbackServer::Reply Answer(const LoopbackServer::Request& request) {
  if (request.path == "/hello") return {200, "Witaj! Zażółć gęślą jaźń."};
  if (request.path == "/created") return {201, ""};
  if (request.path == "/missing") return {404, "nie ma"};
  if (request.path == "/broken") return {500, "błąd serwera"};
  if (request.path == "/binary") return {200, kNotUtf8};
  if (request.path == "/echo") return {200, request.body};
  return {0, "", true};  // no reply ever comes
}

// Each test gets its own fixture object and so its own server, which is why a test may count the
// requests received from zero.
class HttpTest : public testing::Test {
 protected:
  void SetUp() override {
    // The loopback server is reached directly, whatever the environment says of proxies.
    UnsetProxies();
  }

  // Made before SetUp and destroyed after the test body, so it outlives the clients that the tests
  // keep as locals.
  LoopbackServer server{Answer};
};

// ---- encoding ----

TEST(HttpEncodingTest, TextIsPercentEncodedAsAFormIs) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // A space becomes a plus, so a real plus must become %2B or the two could not be told apart. The
  // tilde is encoded too, unlike in plain URL escaping. Letters outside ASCII are encoded byte by
  // byte: ż is C5 BC, hence %C5%BC.
  const Case cases[] = {
      {"AZaz09*-._", "AZaz09*-._"},
      {"a b", "a+b"},
      {"a+b&c=d/e?f%", "a%2Bb%26c%3Dd%2Fe%3Ff%25"},
      {"~'!()", "%7E%27%21%28%29"},
      {"żółć", "%C5%BC%C3%B3%C5%82%C4%87"},
      {"line\nnext\t", "line%0Anext%09"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpClient::UrlEncode(c.text), c.encoded) << c.text;
}

// A repeated name stays as two fields, an empty value keeps its equals sign, and names are encoded
// like values. The value "=" turns into %3D, so it cannot be mistaken for the separator.
TEST(HttpEncodingTest, FieldsKeepTheirOrder) {
  const FormFields fields = {{"name", "Ala Kot"}, {"score", "1200"}, {"name", "drugi"}, {"pusty", ""}, {"ą ę", "="}};
  EXPECT_EQ(HttpClient::EncodeForm(fields), "name=Ala+Kot&score=1200&name=drugi&pusty=&%C4%85+%C4%99=%3D");
  EXPECT_EQ(HttpClient::EncodeForm({}), "");
}

// ---- outcomes ----

TEST_F(HttpTest, RepliesEndAsTheirStatusAndBodyCall) {
  struct Case {
    const char* path;
    HttpOutcome outcome;
    long status;
    std::string body;
  };
  // The body is kept in every outcome, including HTTP errors and bytes that are not text. Any
  // empty body, as with 201, still counts as text.
  const Case cases[] = {
      {"/hello", HttpOutcome::Success, 200, "Witaj! Zażółć gęślą jaźń."},
      {"/created", HttpOutcome::Success, 201, ""},
      {"/missing", HttpOutcome::HttpError, 404, "nie ma"},
      {"/broken", HttpOutcome::HttpError, 500, "błąd serwera"},
      {"/binary", HttpOutcome::NotText, 200, kNotUtf8},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto transfer = client.Get(server.Url(c.path));
    // Get returns before the transfer has ended; Finish sees it through.
    EXPECT_FALSE(transfer->Done());
    Finish(client, *transfer);
    ASSERT_TRUE(transfer->Done());
    const auto& result = transfer->Result();
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.body, c.body);
    // Compares two truth values: the error text must be empty on success and filled in for every
    // other outcome.
    EXPECT_EQ(result.error.empty(), c.outcome == HttpOutcome::Success) << result.error;
  }
  EXPECT_EQ(client.ActiveTransfers(), 0);
}

TEST_F(HttpTest, NoServerIsAConnectionError) {
  HttpClient client;
  auto transfer = client.Get("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/hello");
  Finish(client, *transfer);
  ASSERT_TRUE(transfer->Done());
  EXPECT_EQ(transfer->Result().outcome, HttpOutcome::ConnectionError);
  // No reply arrived, so there is no HTTP status to report and it stays 0.
  EXPECT_EQ(transfer->Result().status, 0);
  EXPECT_FALSE(transfer->Result().error.empty());
}

TEST_F(HttpTest, AReplyThatNeverComesEndsAtTheTotalTimeOut) {
  // The server accepts on loopback but stays silent, so the total limit is the one that ends this
  // transfer. One second keeps the test short.
  HttpClient client(HttpSettings{.connectTimeoutSeconds = 1, .totalTimeoutSeconds = 1, .caFile = ""});
  auto transfer = client.Get(server.Url("/silent"));
  Finish(client, *transfer);
  ASSERT_TRUE(transfer->Done());
  EXPECT_EQ(transfer->Result().outcome, HttpOutcome::ConnectionError);
  // A refused connection has the same outcome, so only the error text shows that time ran out.
  EXPECT_NE(transfer->Result().error.find("timed out"), std::string::npos) << transfer->Result().error;
}

TEST_F(HttpTest, OnlyWebAddressesAreFetched) {
  HttpClient client;
  // Two addresses with other schemes and one with no scheme. An empty body shows that nothing was
  // read from the file either.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "not a url"}) {
    SCOPED_TRACE(url);
    auto transfer = client.Get(url);
    Finish(client, *transfer);
    ASSERT_TRUE(transfer->Done());
    EXPECT_EQ(transfer->Result().outcome, HttpOutcome::ConnectionError);
    EXPECT_TRUE(transfer->Result().body.empty());
  }
}

// ---- posting ----

TEST_F(HttpTest, AFormPostSendsTheEncodedFieldsInOrder) {
  HttpClient client;
  // Covers two-byte letters, a space, each separator inside a value, and an empty value in last
  // place.
  const FormFields fields = {{"user", "Zażółć gęślą"}, {"score", "1 200"}, {"sig", "a&b=c+d/é"}, {"empty", ""}};
  const std::string expected =
      "user=Za%C5%BC%C3%B3%C5%82%C4%87+g%C4%99%C5%9Bl%C4%85&score=1+200&sig=a%26b%3Dc%2Bd%2F%C3%A9&empty=";
  auto transfer = client.PostForm(server.Url("/echo"), fields);
  Finish(client, *transfer);
  ASSERT_EQ(transfer->Result().outcome, HttpOutcome::Success) << transfer->Result().error;
  EXPECT_EQ(transfer->Result().body, expected);

  // Read after Finish, when the echoed reply has shown that the request reached the server.
  const auto received = server.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(received[0].body, expected);
}

// ---- lifetime ----

TEST_F(HttpTest, TransfersRunSideBySide) {
  HttpClient client;
  // Started first, so a client that ran its transfers one after another would be stuck here before
  // reaching the other two.
  auto slow = client.Get(server.Url("/silent"));
  auto hello = client.Get(server.Url("/hello"));
  auto missing = client.Get(server.Url("/missing"));
  EXPECT_EQ(client.ActiveTransfers(), 3);
  Finish(client, *hello);
  Finish(client, *missing);
  EXPECT_EQ(hello->Result().outcome, HttpOutcome::Success);
  EXPECT_EQ(missing->Result().outcome, HttpOutcome::HttpError);
  // Holds only while the default time limits outlast the two quick transfers.
  EXPECT_FALSE(slow->Done());
  EXPECT_EQ(client.ActiveTransfers(), 1);
}

TEST_F(HttpTest, ATransferLetGoByItsCallerIsDropped) {
  HttpClient client;
  auto kept = client.Get(server.Url("/silent"));
  // The returned pointer dies at the end of this statement, so the client must not keep the
  // transfer alive by itself.
  client.Get(server.Url("/silent"));  // nobody holds this one
  client.Step();
  EXPECT_EQ(client.ActiveTransfers(), 1);
  kept.reset();
  client.Step();
  EXPECT_EQ(client.ActiveTransfers(), 0);
}

TEST_F(HttpTest, ClosingTheClientEndsWhatIsStillRunning) {
  // Declared outside the block so that the transfer outlives its client and its result can be read
  // afterwards.
  std::shared_ptr<HttpTransfer> transfer;
  {
    HttpClient client;
    transfer = client.Get(server.Url("/silent"));
    client.Step();
  }
  ASSERT_TRUE(transfer->Done());
  EXPECT_EQ(transfer->Result().outcome, HttpOutcome::ConnectionError);
}

}  // namespace
