// The score service past one machine, as scripts/cluster lays it out, proven by killing its
// parts: under a stream of submissions from twelve players the PostgreSQL primary's node, then a
// service process, then the etcd leader die, and every submission answered `ok` is counted once;
// the old primary comes back as a standby. The limit of requests per address holds across the
// processes, the services log the client's address, and down leaves nothing running.
//
//   Clients      HTTPS through HAProxy from a loopback address of the test's choosing
//   The stream   one thread per player, each game sent until it is answered, and what it got
//   The tests
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RunningCluster.h"
#include "ServerTesting.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using server_testing::Fields;

constexpr std::int64_t clockStart = 1'781'712'000;  // a Wednesday, 18:00 in Warsaw
const std::vector<std::string> serviceOptions = {"--clock", std::to_string(clockStart)};
const std::string ok = R"({"msg":"ok"})";
const std::string replay = R"({"msg":"replay"})";
constexpr auto faultLimit = 30s;  // the address answers again within this after any one loss

// ---------------------------------------------------------------------------------------------
// Clients

using Answer = std::pair<int, std::string>;  // status 0: no reply came

// Requests through HAProxy from `source`, a loopback address: HAProxy and the services tell
// clients apart by it.
std::unique_ptr<httplib::SSLClient> ClientFrom(const RunningCluster& cluster, const std::string& source,
                                               bool keepAlive = true) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", cluster.Port());
  client->set_ca_cert_path(cluster.CaFile().c_str());
  client->enable_server_certificate_verification(true);
  client->set_interface(source);
  client->set_keep_alive(keepAlive);
  client->set_connection_timeout(5, 0);
  client->set_read_timeout(15, 0);
  return client;
}

Answer Of(const httplib::Result& result) { return result ? Answer{result->status, result->body} : Answer{0, ""}; }
Answer Get(httplib::Client& client, const std::string& target) { return Of(client.Get(target.c_str())); }
Answer Get(httplib::SSLClient& client, const std::string& target) { return Of(client.Get(target.c_str())); }
Answer Post(httplib::SSLClient& client, const std::string& path, const Fields& form) {
  return Of(client.Post(path.c_str(), server_testing::Encode(form), "application/x-www-form-urlencoded"));
}

// Polls until the condition holds or the limit passes; whether it held. Real processes answer
// here, so the wait is bounded, not fixed.
template <typename Condition>
bool Eventually(Condition condition, Clock::duration limit) {
  for (const auto deadline = Clock::now() + limit; Clock::now() < deadline; std::this_thread::sleep_for(250ms))
    if (condition()) return true;
  return condition();
}

std::string PrimaryNode(const RunningCluster& cluster) {
  for (const ClusterMember& node : cluster.Members("patroni")) {
    httplib::Client rest("127.0.0.1", node.restPort);
    if (Get(rest, "/primary").first == 200) return node.name;
  }
  return "";
}

// The etcd member that leads, as each member's status tells (its id and the leader's).
ClusterMember EtcdLeader(const RunningCluster& cluster) {
  for (const ClusterMember& member : cluster.Members("etcd")) {
    httplib::Client client("127.0.0.1", member.port);
    const Answer status = Of(client.Post("/v3/maintenance/status", "{}", "application/json"));
    if (status.first != 200) continue;
    const platform::Json reply = platform::Json::parse(status.second);
    if (reply.at("header").at("member_id") == reply.at("leader")) return member;
  }
  throw std::runtime_error("no etcd member leads");
}

bool Runs(pid_t pid) {
  if (kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  return text.empty() || text.substr(text.rfind(')') + 2, 1) != "Z";
}

bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// ---------------------------------------------------------------------------------------------
// The stream: each player sends its games one after another, each until it is answered. A game
// whose reply was lost (no reply, or a 5xx: it may have been kept) is sent again and gets `ok` or
// `replay`. A first send may get `replay` too when the service's store retried it after a lost
// connection whose commit it could not know. Either way the game counts as kept, and the totals
// at the end say whether each was kept exactly once.

struct Player {
  std::string id, username, source;
  std::int64_t accepted = 0;  // the sum of its games answered ok or replay
  int games = 0;
  int resent = 0;  // games sent more than once
};

class Stream {
 public:
  explicit Stream(const RunningCluster& cluster) : cluster(cluster) {
    for (int i = 0; i < 12; ++i)
      players.push_back({std::to_string(7100 + i), "Gracz" + std::to_string(i), "127.0.0." + std::to_string(10 + i)});
  }
  ~Stream() { Stop(); }

  void Register() {
    for (const Player& p : players) {
      auto client = ClientFrom(cluster, p.source);
      EXPECT_EQ(Post(*client, server_testing::saveUser, server_testing::RegistrationForm({p.username, p.id, "k", "3"})).second, ok);
    }
  }

  void Start() {
    for (Player& p : players) threads.emplace_back([this, &p] { Play(p); });
  }

  void Stop() {
    stopping = true;
    for (std::thread& t : threads) t.join();
    threads.clear();
  }

  // How long after `moment` a game was next accepted, waiting up to twice the limit; nothing
  // when none was.
  std::optional<Clock::duration> NextAcceptAfter(Clock::time_point moment) {
    std::unique_lock lock(mutex);
    if (!accepted.wait_for(lock, 2 * faultLimit, [&] { return lastAccept > moment; })) return std::nullopt;
    return lastAccept - moment;
  }

  // Waits until every player has had `games` more games accepted.
  bool EveryPlayerGoesOn(int games) {
    std::unique_lock lock(mutex);
    std::vector<int> from;
    for (const Player& p : players) from.push_back(p.games);
    return accepted.wait_for(lock, 2 * faultLimit, [&] {
      for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i].games < from[i] + games) return false;
      return true;
    });
  }

  std::vector<Player> Players() {
    std::lock_guard lock(mutex);
    return players;
  }
  std::vector<std::string> WrongReplies() {
    std::lock_guard lock(mutex);
    return wrong;
  }

 private:
  void Play(Player& player) {
    auto client = ClientFrom(cluster, player.source);
    auto next = Clock::now();
    for (int k = 0; !stopping; ++k) {
      server_testing::Game game;
      game.id = player.id;
      game.username = game.name = player.username;
      game.gender = "k";
      game.avatar = "3";
      game.score = 100 * (1 + k % 30);
      game.end = clockStart - 60 * k;  // one game a minute before the clock, none overlapping
      game.start = game.end - 58;
      const Fields form = server_testing::SignedScoreForm(game);
      bool sentAgain = false;
      for (const auto giveUp = Clock::now() + 2 * faultLimit;; sentAgain = true) {
        // Ten requests a second, half the limit of one address: a player, not a flood.
        std::this_thread::sleep_until(next);
        next = Clock::now() + 100ms;
        const Answer answer = Post(*client, server_testing::saveScore, form);
        if (answer.second == ok || answer.second == replay) {
          Accepted(player, game.score, sentAgain);
          break;
        }
        // No reply, a 5xx (the game may have been kept), or HAProxy's 429: the same game again.
        const bool lost = answer.first == 0 || answer.first >= 500 || answer.first == 429;
        if (!lost || Clock::now() > giveUp) {
          Wrong(player.username + " game " + std::to_string(k) + (sentAgain ? " sent again" : "") + ": " +
                std::to_string(answer.first) + " " + answer.second);
          return;
        }
      }
    }
  }

  void Accepted(Player& player, std::int32_t score, bool sentAgain) {
    {
      std::lock_guard lock(mutex);
      player.accepted += score;
      ++player.games;
      player.resent += sentAgain;
      lastAccept = Clock::now();
    }
    accepted.notify_all();
  }

  void Wrong(const std::string& what) {
    std::lock_guard lock(mutex);
    wrong.push_back(what);
  }

  const RunningCluster& cluster;
  std::vector<Player> players;
  std::vector<std::thread> threads;
  std::atomic<bool> stopping = false;
  std::mutex mutex;
  std::condition_variable accepted;
  Clock::time_point lastAccept{};
  std::vector<std::string> wrong;
};

// {username: score} of a ranking reply.
std::map<std::string, std::int64_t> Totals(const std::string& reply) {
  std::map<std::string, std::int64_t> totals;
  const platform::Json parsed = platform::Json::parse(reply);
  for (const platform::Json& entry : parsed.at("scores"))
    totals[entry.at("username").get<std::string>()] = entry.at("score").get<std::int64_t>();
  return totals;
}

// ---------------------------------------------------------------------------------------------
// The tests

TEST(Cluster, LosingAnyOneMemberLosesNoAcceptedScoreAndDoublesNone) {
  RunningCluster cluster(serviceOptions);
  Stream stream(cluster);
  stream.Register();
  stream.Start();
  ASSERT_TRUE(stream.EveryPlayerGoesOn(5)) << "the stream did not start";

  // The primary's node: its Patroni and its postmaster at once.
  const std::string primary = PrimaryNode(cluster);
  ASSERT_FALSE(primary.empty());
  const ClusterMember patroni = cluster.Member("patroni", primary), postmaster = cluster.Postmaster(primary);
  auto fault = Clock::now();
  cluster.Kill(patroni);
  cluster.Kill(postmaster);
  auto back = stream.NextAcceptAfter(fault);
  ASSERT_TRUE(back) << "nothing accepted after the primary's loss";
  EXPECT_LE(*back, faultLimit) << "after the primary's loss";
  std::cout << "accepted again " << std::chrono::duration<double>(*back).count() << " s after the primary's loss\n";
  const std::string promoted = PrimaryNode(cluster);
  EXPECT_NE(promoted, primary);
  EXPECT_FALSE(promoted.empty());

  // The old primary, started again, follows the new one.
  cluster.Start(primary);
  httplib::Client rest("127.0.0.1", patroni.restPort);
  EXPECT_TRUE(Eventually([&] { return Get(rest, "/replica").first == 200; }, 60s)) << primary << " did not rejoin";

  // One service process.
  fault = Clock::now();
  cluster.Kill(cluster.Member("service", "service2"));
  back = stream.NextAcceptAfter(fault);
  ASSERT_TRUE(back) << "nothing accepted after a service's loss";
  EXPECT_LE(*back, faultLimit) << "after a service's loss";

  // The etcd member that leads.
  fault = Clock::now();
  cluster.Kill(EtcdLeader(cluster));
  back = stream.NextAcceptAfter(fault);
  ASSERT_TRUE(back) << "nothing accepted after the etcd leader's loss";
  EXPECT_LE(*back, faultLimit) << "after the etcd leader's loss";
  EXPECT_TRUE(stream.EveryPlayerGoesOn(3)) << "the players stopped after the faults";

  stream.Stop();
  EXPECT_EQ(stream.WrongReplies(), std::vector<std::string>{});
  std::map<std::string, std::int64_t> expected;
  int games = 0, resent = 0;
  for (const Player& p : stream.Players()) {
    expected[p.username] = p.accepted;
    games += p.games;
    resent += p.resent;
  }
  std::cout << games << " games kept, " << resent << " of them sent more than once\n";
  auto reader = ClientFrom(cluster, "127.0.0.60");
  for (const char* period : {"w", "m"}) {
    const Answer ranking = Get(*reader, server_testing::Ranking(period));
    ASSERT_EQ(ranking.first, 200) << ranking.second;
    EXPECT_EQ(Totals(ranking.second), expected) << period;
  }
  EXPECT_EQ(cluster.Down(), 0) << cluster.Output();
}

TEST(Cluster, OneLimitPerAddressForAllProcessesTheClientsAddressLoggedAndNothingLeftAfterDown) {
  RunningCluster cluster(serviceOptions);

  // A fresh connection for each request, spread over the three processes by HAProxy: each
  // process alone would let 40 pass (its burst), three of them 120.
  auto flood = ClientFrom(cluster, "127.0.0.40", false);
  int served = 0;
  Answer refusal;
  for (int i = 0; i < 200 && refusal.first == 0; ++i) {
    const Answer answer = Get(*flood, server_testing::top);
    if (answer.first == 200) {
      ++served;
    } else {
      refusal = answer;
    }
  }
  EXPECT_EQ(refusal, Answer(429, R"({"msg":"too_many_requests"})"));
  EXPECT_LE(served, 40);
  EXPECT_EQ(Get(*ClientFrom(cluster, "127.0.0.41"), server_testing::top).first, 200) << "another address is served";

  // A refusal by a service: logged with the client's address, not HAProxy's.
  server_testing::Game game;
  game.end = clockStart;
  game.start = clockStart - 600;
  const Answer bad = Post(*ClientFrom(cluster, "127.0.0.42"), server_testing::saveScore,
                          server_testing::Without(server_testing::SignedScoreForm(game), "hash"));
  EXPECT_EQ(bad.first, 400) << bad.second;
  const auto logged = [&](const std::string& text) {
    for (const ClusterMember& service : cluster.Members("service"))
      if (cluster.Log(service.name).find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(Eventually([&] { return logged(" 127.0.0.42 saveScore"); }, 10s));
  EXPECT_FALSE(logged(" 127.0.0.2 "));

  // Down: no member runs, no port answers.
  std::vector<int> ports = {cluster.Port()};
  for (const ClusterMember& m : cluster.AllMembers()) {
    ports.push_back(m.port);
    if (m.restPort) ports.push_back(m.restPort);
  }
  ASSERT_EQ(cluster.Down(), 0) << cluster.Output();
  for (const ClusterMember& m : cluster.AllMembers()) EXPECT_FALSE(Runs(m.pid)) << m.kind << " " << m.name;
  for (int port : ports) EXPECT_FALSE(Answers(port)) << port;
}

}  // namespace
