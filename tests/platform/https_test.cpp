// The web client over TLS against a server on loopback whose certificate the test makes: the
// certificate and its host name are checked, with the system's certificates or a given file.
//
//   checks           untrusted, trusted through caFile, wrong name, out of date, another issuer
//   redirects        followed to https only: a form never leaves TLS on a redirect
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HttpTesting.h"
#include "LoopbackServer.h"
#include "TempFolder.h"
#include "TlsCertificate.h"
#include "platform/Http.h"

using http_testing::Finish;
using http_testing::UnsetProxies;
using platform::HttpClient;
using platform::HttpOutcome;
using platform::HttpSettings;
using tls_testing::Certificate;
using tls_testing::CertificateOrder;
using tls_testing::MakeCertificate;
using tls_testing::Pem;

namespace {

constexpr const char* kBody = "Witaj przez TLS! Zażółć gęślą jaźń.";

// HTTPS on loopback with one certificate, answering every request with kBody.
class TlsServer : public LoopbackServer {
 public:
  explicit TlsServer(const Certificate& served)
      : LoopbackServer([](const Request&) { return Reply{.body = kBody}; }, &served) {}
};

// ---------------------------------------------------------------------------------------------
// checks

class HttpsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The loopback server is reached directly, and only the given file or the system's
    // certificates are trusted, whatever the environment says.
    UnsetProxies();
    for (const char* name : {"SSL_CERT_FILE", "SSL_CERT_DIR", "CURL_CA_BUNDLE"}) unsetenv(name);
  }

  static HttpSettings Trusting(const std::filesystem::path& caFile) {
    return HttpSettings{.connectTimeoutSeconds = 10, .totalTimeoutSeconds = 10, .caFile = caFile.string()};
  }

  TempFolder folder;
};

// The server was reached and the client stopped in the handshake: no request, no reply.
void ExpectRefusedInTheHandshake(const platform::HttpTransfer& transfer, const TlsServer& server) {
  ASSERT_TRUE(transfer.Done());
  EXPECT_EQ(transfer.Result().outcome, HttpOutcome::ConnectionError);
  EXPECT_TRUE(transfer.Result().body.empty());
  EXPECT_FALSE(transfer.Result().error.empty());
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(HttpsTest, ACertificateThatNobodyVouchesForIsRefused) {
  const Certificate served = MakeCertificate({"Teleturniej", "IP:127.0.0.1,DNS:localhost"});
  TlsServer server(served);
  HttpClient client;  // the system's certificates
  auto transfer = client.Get(server.Url("/"));
  Finish(client, *transfer);
  ExpectRefusedInTheHandshake(*transfer, server);
}

TEST_F(HttpsTest, TheGivenCertificateFileIsTrusted) {
  const Certificate served = MakeCertificate({"Teleturniej", "IP:127.0.0.1,DNS:localhost"});
  TlsServer server(served);
  HttpClient client(Trusting(folder.Write("served.pem", Pem(served))));
  auto transfer = client.Get(server.Url("/"));
  Finish(client, *transfer);
  ASSERT_TRUE(transfer->Done());
  EXPECT_EQ(transfer->Result().outcome, HttpOutcome::Success) << transfer->Result().error;
  EXPECT_EQ(transfer->Result().status, 200);
  EXPECT_EQ(transfer->Result().body, kBody);
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(HttpsTest, EvenWithTheFileTrustedABadCertificateIsRefused) {
  struct Case {
    const char* name;
    CertificateOrder served;
    bool trustAnother;  // the file holds a different certificate of the same names
  };
  const Case cases[] = {
      {"made for another host", {"example.org", "DNS:example.org"}, false},
      {"made for the name only, not the address", {"localhost", "DNS:localhost"}, false},
      {"expired", {"Teleturniej", "IP:127.0.0.1,DNS:localhost", -7200, -3600}, false},
      {"not valid yet", {"Teleturniej", "IP:127.0.0.1,DNS:localhost", 3600, 7200}, false},
      {"signed by a key the file does not hold", {"Teleturniej", "IP:127.0.0.1,DNS:localhost"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Certificate served = MakeCertificate(c.served);
    const Certificate trusted = c.trustAnother ? MakeCertificate(c.served) : Certificate{};
    TlsServer server(served);
    HttpClient client(Trusting(folder.Write("trusted.pem", Pem(c.trustAnother ? trusted : served))));
    auto transfer = client.Get(server.Url("/"));
    Finish(client, *transfer);
    ExpectRefusedInTheHandshake(*transfer, server);
  }
}

// ---------------------------------------------------------------------------------------------
// redirects

// A form posted over TLS and redirected, with its body kept (307) or as a GET (302), to a
// server of the same test over https or over plain http.
TEST_F(HttpsTest, RedirectsAreFollowedOnlyToHttps) {
  struct Case {
    const char* name;
    int status;
    bool toPlainHttp;
  };
  const Case cases[] = {
      {"307 to https", 307, false},
      {"302 to https", 302, false},
      {"307 to http", 307, true},
      {"302 to http", 302, true},
  };
  const Certificate served = MakeCertificate({"Teleturniej", "IP:127.0.0.1,DNS:localhost"});
  const auto target = [](const LoopbackServer::Request&) { return LoopbackServer::Reply{.body = kBody}; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer plain(target);
    LoopbackServer secure(target, &served);
    const std::string to = c.toPlainHttp ? plain.Url("/saveScore.php") : secure.Url("/saveScore.php");
    LoopbackServer moved([&](const LoopbackServer::Request&) { return LoopbackServer::Reply{.status = c.status, .location = to}; },
                         &served);
    HttpClient client(Trusting(folder.Write("served.pem", Pem(served))));
    auto transfer = client.PostForm(moved.Url("/saveScore.php"), {{"username", "ala"}, {"id", "1700000000123"}});
    Finish(client, *transfer);
    ASSERT_TRUE(transfer->Done());
    EXPECT_EQ(moved.Requests(), 1);
    if (c.toPlainHttp) {
      EXPECT_EQ(transfer->Result().outcome, HttpOutcome::ConnectionError);
      EXPECT_EQ(plain.Connections(), 0) << "nothing went out in the clear";
    } else {
      EXPECT_EQ(transfer->Result().outcome, HttpOutcome::Success) << transfer->Result().error;
      EXPECT_EQ(transfer->Result().body, kBody);
      EXPECT_EQ(secure.Requests(), 1);
    }
  }
}

}  // namespace
