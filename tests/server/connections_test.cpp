// What holds when the service is attacked over TLS on loopback, each attack bounded in count
// and time: idle connections, connections past the per-address cap, requests smuggled after a
// refusal, pipelined requests, a store that does not answer, header floods and the memory they
// cost, the listen queue, a port already taken, and TLS versions and suites that are refused.
#include <sqlite3.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "InProcessServer.h"
#include "RawTls.h"
#include "ScoreServiceProcess.h"

namespace {

using server_testing::InProcessServer;
using server_testing::RawTls;
using std::chrono::seconds;

constexpr std::int64_t servedAt = 1'798'113'600;

std::string TopRequest() { return "GET /zuchwal/API_TEST/top.php?system=a HTTP/1.1\r\nHost: x\r\n\r\n"; }

std::string Post(const std::string& path, const server_testing::Fields& fields) {
  const std::string form = server_testing::Encode(fields);
  return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
}

std::string Registration(const std::string& id, const std::string& username) {
  return Post(server_testing::saveUser, server_testing::RegistrationForm({.username = username, .id = id}));
}

// The served request of a client from another loopback address: its reply's status line.
std::string ServedFrom(int port, const char* source) {
  RawTls honest(port, true, source);
  honest.Send(TopRequest());
  const auto reply = honest.Read(seconds(10), 1);
  return reply ? reply->substr(0, reply->find("\r\n")) : "no reply";
}

// Every open file is a connection; the tests that hold many lift the process's own limit.
void AllowManyFiles() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
}

TEST(ConnectionsTest, IdleConnectionsHoldNobodyUp) {
  AllowManyFiles();
  // The cap lifted, so that all 300 are open at once: what is shown is that none holds a thread.
  InProcessServer server(servedAt, {}, {.connectionsPerAddress = 1000});
  std::vector<std::unique_ptr<RawTls>> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<RawTls>(server.Port(), i % 2 == 0));  // half of them TLS
  EXPECT_EQ(ServedFrom(server.Port(), "127.0.0.2"), "HTTP/1.1 200 OK");
  EXPECT_EQ(ServedFrom(server.Port(), "127.0.0.1"), "HTTP/1.1 200 OK");
}

TEST(ConnectionsTest, AtMost32ConnectionsFromOneAddress) {
  InProcessServer server(servedAt);
  std::vector<std::unique_ptr<RawTls>> held;
  for (int i = 0; i < 32; ++i) held.push_back(std::make_unique<RawTls>(server.Port()));
  EXPECT_THROW(RawTls(server.Port()), std::runtime_error);  // closed at once: no handshake
  EXPECT_EQ(ServedFrom(server.Port(), "127.0.0.2"), "HTTP/1.1 200 OK");
  const auto& lines = server.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "refused 127.0.0.1 - too_many_connections"), lines.end());

  // One closes: one more may come (once the service has seen it go).
  held.pop_back();
  bool admitted = false;
  const auto deadline = std::chrono::steady_clock::now() + seconds(10);
  while (!admitted && std::chrono::steady_clock::now() < deadline) {
    try {
      RawTls another(server.Port());
      another.Send(TopRequest());
      const auto reply = another.Read(seconds(10), 1);
      admitted = reply && reply->starts_with("HTTP/1.1 200");
    } catch (const std::runtime_error&) {
      std::this_thread::yield();
    }
  }
  EXPECT_TRUE(admitted);
}

// After a refusal the connection ends: what followed on it is never read as a request, here a
// registration sent as the refused request's body or right after its head.
TEST(ConnectionsTest, NothingSentAfterARefusalIsServed) {
  struct Case {
    std::string head;
    const char* status;
  };
  std::string manyLines = "POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nHost: x\r\n";
  for (int i = 0; i < 64; ++i) manyLines += "X-Line-" + std::to_string(i) + ": a\r\n";
  const Case cases[] = {
      {"POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nHost: x\r\nContent-Length: 9000\r\n\r\n", "HTTP/1.1 413 "},
      {manyLines + "\r\n", "HTTP/1.1 431 "},
      {"POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n", "HTTP/1.1 400 "},
      {"POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411 "},
      {"GET /zuchwal/API_TEST/nothing.php HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 "},
      // Refused by the service after reading it whole: the connection ends all the same.
      {"POST /zuchwal/API_TEST/saveUser.php HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\na=1", "HTTP/1.1 400 "},
  };
  InProcessServer server(servedAt);
  int id = 100;
  for (const Case& c : cases) {
    RawTls connection(server.Port());
    const std::string smuggledId = std::to_string(++id);
    connection.Send(c.head + Registration(smuggledId, "Przemyt" + smuggledId));
    const auto received = connection.Read(seconds(10));  // until the service closes
    ASSERT_TRUE(received) << c.status;
    EXPECT_TRUE(received->starts_with(c.status)) << received->substr(0, 60);
    EXPECT_EQ(RawTls::WholeReplies(*received), 1) << *received;
    EXPECT_NE(received->find("Connection: close"), std::string::npos) << c.status;
    EXPECT_EQ(server.store.FindProfile(smuggledId), std::nullopt) << c.status;
  }
}

TEST(ConnectionsTest, PipelinedRequestsAreAnsweredInOrder) {
  InProcessServer server(servedAt);
  RawTls connection(server.Port());
  connection.Send(Registration("1", "Ala") + Registration("2", "ala") + TopRequest() + Registration("3", "Ola"));
  const auto received = connection.Read(seconds(10), 4);
  ASSERT_TRUE(received);
  const std::size_t first = received->find(R"({"msg":"ok"})"), taken = received->find(R"({"msg":"user_exists"})"),
                    top = received->find(R"({"msg":"error_no_score","scores":[]})"), last = received->rfind(R"({"msg":"ok"})");
  EXPECT_LT(first, taken);
  EXPECT_LT(taken, top);
  EXPECT_LT(top, last);
  EXPECT_NE(last, std::string::npos);
  EXPECT_TRUE(server.store.FindProfile("3"));
}

// The store's calls wait on a pool of their own: submissions held up by a store that does not
// answer (its write lock held by another connection) hold up no other client, reading or refused.
TEST(ConnectionsTest, AStoreThatDoesNotAnswerHoldsUpNoOtherClient) {
  InProcessServer server(servedAt);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((server.folder.Path() / "scores.sqlite3").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::vector<std::unique_ptr<RawTls>> held;
  for (int i = 1; i <= 8; ++i) {
    held.push_back(std::make_unique<RawTls>(server.Port(), true, ("127.0.2." + std::to_string(i)).c_str()));
    held.back()->Send(Post(server_testing::saveScore,
                           server_testing::SignedScoreForm({.id = std::to_string(i), .start = servedAt - 600, .end = servedAt, .username = "Gracz" + std::to_string(i)})));
  }
  EXPECT_EQ(ServedFrom(server.Port(), "127.0.0.2"), "HTTP/1.1 200 OK");  // reads go on beside a held write
  RawTls refused(server.Port());
  refused.Send("GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(refused.Read(seconds(10), 1).value_or("").starts_with("HTTP/1.1 404 "));

  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  for (auto& connection : held) {
    const std::string reply = connection->Read(seconds(10), 1).value_or("no reply");
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 ") || reply.starts_with("HTTP/1.1 503 ")) << reply.substr(0, 60);
  }
}

// Resident memory of a process, in megabytes.
double ResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
  return 0;
}

// Eight connections each offering a mebibyte of header lines: each is refused after 8 KiB and
// closed, and the service's memory grows by less than 8 MB (it once grew by gigabytes). The
// 431 may not reach a flooder that sends on regardless: the service drops 64 KiB after a
// refusal and then closes, and a close with bytes unread resets the connection.
TEST(ConnectionsTest, HeaderFloodsAreCutAtTheLimitAndCostNoMemory) {
  ScoreServiceProcess service;
  const double before = ResidentMegabytes(service.Pid());
  std::vector<std::thread> flooders;
  std::vector<std::string> replies(8);
  for (int c = 0; c < 8; ++c) {
    flooders.emplace_back([&, c] {
      RawTls flood(service.Port(), true, ("127.0.1." + std::to_string(c + 1)).c_str());
      flood.Send("GET /zuchwal/API_TEST/top.php?system=a HTTP/1.1\r\nHost: x\r\n");
      const std::string line = "X-Flood: " + std::string(1000, 'a') + "\r\n";
      std::string chunk;
      for (int i = 0; i < 16; ++i) chunk += line;
      for (int sent = 0; sent < 64; ++sent) flood.Send(chunk);  // 1 MiB, of which most cannot arrive
      replies[c] = flood.Read(seconds(10)).value_or("no reply");
    });
  }
  for (std::thread& flooder : flooders) flooder.join();
  for (const std::string& reply : replies) EXPECT_TRUE(reply.empty() || reply.starts_with("HTTP/1.1 431 ")) << reply.substr(0, 60);
  EXPECT_LT(ResidentMegabytes(service.Pid()) - before, 8.0);
}

// The service listening but not accepting yet: every connection of 1,024 is taken into the
// queue (with a queue of 5, the seventh would wait for the client's retry, a second later).
TEST(ConnectionsTest, TheListenQueueHoldsAtLeast1024) {
  AllowManyFiles();
  server_testing::ServiceParts parts(servedAt);
  server::ScoreServer http(parts.service, parts.clock, parts.CaFile(), parts.KeyFile(), [](const std::string&) {});
  const int port = http.Bind("127.0.0.1", 0);
  std::vector<pollfd> waiting;
  for (int i = 0; i < 1024; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    waiting.push_back({fd, POLLOUT, 0});
  }
  // Connected once writable; a bounded wait for all of them (on loopback they are at once).
  int queued = 0;
  const auto deadline = std::chrono::steady_clock::now() + seconds(3);
  while (queued < 1024 && std::chrono::steady_clock::now() < deadline) {
    poll(waiting.data(), waiting.size(), 100);
    queued = 0;
    for (const pollfd& p : waiting) queued += (p.revents & POLLOUT) != 0 && (p.revents & (POLLERR | POLLHUP)) == 0;
  }
  EXPECT_EQ(queued, 1024);
  for (const pollfd& p : waiting) close(p.fd);
}

TEST(ConnectionsTest, APortAnotherSocketListensOnIsRefused) {
  InProcessServer first(servedAt);
  server_testing::ServiceParts parts(servedAt);
  server::ScoreServer second(parts.service, parts.clock, parts.CaFile(), parts.KeyFile(), [](const std::string&) {});
  try {
    second.Bind("127.0.0.1", first.Port());
    ADD_FAILURE() << "two services on one port";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot listen on 127.0.0.1:" + std::to_string(first.Port()) + ": Address already in use");
  }
  EXPECT_EQ(ServedFrom(first.Port(), "127.0.0.1"), "HTTP/1.1 200 OK");
}

TEST(ConnectionsTest, OnlyTls12WithForwardSecretAeadSuitesAndTls13AreSpoken) {
  struct Case {
    const char* what;
    server_testing::TlsOffer offer;
    bool spoken;
  };
  const Case cases[] = {
      {"TLS 1.3", {TLS1_3_VERSION, TLS1_3_VERSION}, true},
      {"TLS 1.2, ECDHE with AES-GCM", {TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256"}, true},
      {"TLS 1.2, ECDHE with ChaCha20-Poly1305", {TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-CHACHA20-POLY1305"}, true},
      {"TLS 1.2, CBC with SHA-1", {TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA"}, false},
      {"TLS 1.2, CBC with SHA-256", {TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA256"}, false},
      {"TLS 1.2, no forward secrecy", {TLS1_2_VERSION, TLS1_2_VERSION, "AES128-GCM-SHA256:AES256-SHA"}, false},
      {"TLS 1.1", {TLS1_1_VERSION, TLS1_1_VERSION, "DEFAULT@SECLEVEL=0"}, false},
      {"TLS 1.0", {TLS1_VERSION, TLS1_VERSION, "DEFAULT@SECLEVEL=0"}, false},
  };
  InProcessServer server(servedAt);
  for (const Case& c : cases) {
    bool spoken = false;
    try {
      RawTls connection(server.Port(), true, "127.0.0.1", c.offer);
      connection.Send(TopRequest());
      const auto reply = connection.Read(seconds(10), 1);
      spoken = reply && reply->starts_with("HTTP/1.1 200");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(spoken, c.spoken) << c.what;
  }
}

}  // namespace
