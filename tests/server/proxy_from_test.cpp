// The service behind a balancer (ServerLimits::proxyFrom, --proxy-from): a connection from the
// balancer's address begins with a PROXY header, read before the TLS handshake, and the client it
// names is the one the log and the limits see. From any other address no header is read, so one
// sent there fails its handshake; the balancer's connection without a header, or with a broken
// one, is refused.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "InProcessServer.h"
#include "RawTls.h"

namespace {

using namespace std::chrono_literals;
using server_testing::InProcessServer;
using server_testing::RawTls;

constexpr double proxiedAt = 1'781'712'000;
const char* const balancer = "127.0.0.2";

// Version 2 for a TCP client over IPv4 to 127.0.0.1:8443, or LOCAL (the balancer's own check).
std::string BinaryHeader(const std::string& client, int port) {
  std::string header("\r\n\r\n\0\r\nQUIT\n\x21\x11\x00\x0c", 16);
  unsigned char addresses[12] = {0, 0, 0, 0, 127, 0, 0, 1, static_cast<unsigned char>(port >> 8),
                                 static_cast<unsigned char>(port & 0xff), 0x20, 0xfb};
  inet_pton(AF_INET, client.c_str(), addresses);
  return header + std::string(reinterpret_cast<const char*>(addresses), sizeof addresses);
}
const std::string localHeader("\r\n\r\n\0\r\nQUIT\n\x20\x00\x00\x00", 16);
std::string TextHeader(const std::string& client, int port) {
  return "PROXY TCP4 " + client + " 127.0.0.1 " + std::to_string(port) + " 8443\r\n";
}

// A form the service refuses, with a line in its log naming the client.
const std::string badForm =
    "POST /zuchwal/API_TEST/saveScore.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=b";

server::ServerLimits BehindTheBalancer() {
  server::ServerLimits limits;
  limits.proxyFrom = balancer;
  return limits;
}

// The status of the reply to one request sent after the header.
int Status(int port, const std::string& header, const std::string& request = badForm) {
  RawTls connection(port, true, balancer, {}, header);
  connection.Send(request);
  const auto reply = connection.Read(10s, 1);
  return reply && reply->starts_with("HTTP/1.1 ") ? std::stoi(reply->substr(9, 3)) : 0;
}

bool Logged(const InProcessServer& server, const std::string& text) {
  for (const std::string& line : server.Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(ProxyFrom, TheClientTheBalancersHeaderNamesIsTheOneLogged) {
  InProcessServer server(proxiedAt, {}, BehindTheBalancer());
  struct Case {
    std::string header, logged;
  };
  for (const Case& c : {Case{BinaryHeader("203.0.113.7", 51234), "refused 203.0.113.7 saveScore bad_request"},
                        Case{TextHeader("198.51.100.9", 4000), "refused 198.51.100.9 saveScore bad_request"},
                        Case{localHeader, "refused 127.0.0.2 saveScore bad_request"}}) {
    EXPECT_EQ(Status(server.Port(), c.header), 400) << c.logged;
    EXPECT_TRUE(Logged(server, c.logged)) << c.logged;
  }
}

TEST(ProxyFrom, TheLimitsCountEachClientNotTheBalancer) {
  server::ServerLimits limits = BehindTheBalancer();
  limits.requestBurst = 2;  // and the stepped clock never refills it
  InProcessServer server(proxiedAt, {}, limits);
  const std::string top = "GET /zuchwal/API_TEST/top.php?system=a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string first = BinaryHeader("203.0.113.7", 1000), second = BinaryHeader("203.0.113.8", 1000);
  EXPECT_EQ(Status(server.Port(), first, top), 200);
  EXPECT_EQ(Status(server.Port(), first, top), 200);
  EXPECT_EQ(Status(server.Port(), first, top), 429);
  EXPECT_EQ(Status(server.Port(), second, top), 200) << "another client through the same balancer";
  EXPECT_TRUE(Logged(server, "refused 203.0.113.7 top too_many_requests"));
}

TEST(ProxyFrom, HeadersAreReadFromTheBalancerOnlyAndItsConnectionsHaveOne) {
  InProcessServer server(proxiedAt, {}, BehindTheBalancer());
  // Another address's header is not read: it is no TLS handshake.
  EXPECT_THROW(RawTls(server.Port(), true, "127.0.0.3", {}, BinaryHeader("203.0.113.7", 1)), std::runtime_error);
  // The balancer's connection without one, or with a broken one: refused.
  for (const std::string& header : {std::string(), std::string("PROXY TCP4 203.0.113.7\r\n"),
                                    std::string("\r\n\r\n\0\r\nQUIT\n\x31\x11\x00\x0c", 16)})
    EXPECT_THROW(RawTls(server.Port(), true, balancer, {}, header), std::runtime_error) << header;
  EXPECT_TRUE(Logged(server, "refused 127.0.0.2 - bad_proxy_header"));
  EXPECT_FALSE(Logged(server, "203.0.113.7"));

  // Without a balancer, no address's header is read.
  InProcessServer alone(proxiedAt);
  EXPECT_THROW(RawTls(alone.Port(), true, balancer, {}, BinaryHeader("203.0.113.7", 1)), std::runtime_error);
}

}  // namespace
