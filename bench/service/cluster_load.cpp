// The score service past one machine (scripts/cluster) under load, in one run:
//   through HAProxy to 3 service processes, beside 1 service process reached directly, both on
//   the cluster's PostgreSQL (a primary under Patroni with a synchronous standby, seeded with
//   10,000 players and 100,000 scores): requests a second and p99 of ranking and of saveScore;
//   the failover time: from the last answer before the primary's node is killed to the first
//   after it, the median of 3 (the old primary started again and a standby between them).
// Each connection comes from its own loopback address and the per-address limit is lifted, for
// the load is one machine's.
//
//   cluster_load [--connections N] [--seconds S]     (8 connections, rounds of 3 s)
//
// Sections: the cluster; load rounds; failover; the run.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HttpsLoad.h"
#include "RunningCluster.h"
#include "ScoreServiceProcess.h"
#include "Seed.h"
#include "protocol/ScoreSignature.h"
#include "server/Periods.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t clockStart = 1'781'712'000;  // 2026-06-17 16:00 UTC, a Wednesday evening in Warsaw
const char* const zone = "Europe/Warsaw";
const std::string noLimit = "1000000";

// ---------------------------------------------------------------------------------------------
// The cluster: its store's address as the services have it, with the password for the seed.

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The --store the cluster gave its services.
std::string StoreOf(const RunningCluster& cluster) {
  const platform::Json command =
      platform::Json::parse(ReadFile(cluster.Folder() / "service1" / "command.json")).at("command");
  for (std::size_t i = 0; i + 1 < command.size(); ++i)
    if (command[i] == "--store") return command[i + 1].get<std::string>();
  throw std::runtime_error("no --store in the services' command");
}

// The same address with the password of the service's role in it (from the cluster's pgpass).
std::string WithPassword(const RunningCluster& cluster, const std::string& url) {
  const std::string file = ReadFile(cluster.Folder() / "pgpass");
  const std::string line = file.substr(0, file.find('\n'));  // host:port:database:role:password
  const std::string password = line.substr(line.rfind(':') + 1);
  const std::size_t at = url.find('@');
  return url.substr(0, at) + ":" + password + url.substr(at);
}

// ---------------------------------------------------------------------------------------------
// Load rounds

const std::string rankingPath = "/zuchwal/API_TEST/ranking.php?system=a&time=w";

bool GetRanking(httplib::SSLClient& client, int, long) {
  const auto reply = client.Get(rankingPath.c_str());
  return reply && reply->status == 200;
}

httplib::Params ScoreForm(const std::string& id, long n) {
  // One game a minute back from the clock: none overlaps another of the same player.
  protocol::SignedScore values{"k", "2", "Ławka " + id, "Ławka " + id, 1200, id, 0, clockStart - 60 * n};
  values.start = values.end - 58;
  return {{"lang", "pl"}, {"gender", values.gender}, {"avatar", values.avatar}, {"name", values.name},
          {"username", values.username}, {"system", "a"}, {"score", std::to_string(values.score)}, {"id", values.id},
          {"hash", protocol::ScoreSignature(values, protocol::builtInSignatureMultiplier)},
          {"s", std::to_string(values.start)}, {"e", std::to_string(values.end)}};
}

bool Saved(const httplib::Result& reply) { return reply && reply->status == 200 && reply->body == R"({"msg":"ok"})"; }

// Each connection its own new player, from `firstProfile` on.
LoadRequest SaveScores(int firstProfile) {
  return [firstProfile](httplib::SSLClient& client, int connection, long n) {
    return Saved(client.Post("/zuchwal/API_TEST/saveScore.php", ScoreForm(std::to_string(firstProfile + connection), n)));
  };
}

LoadFigures Median(std::vector<LoadFigures> rounds) {
  std::sort(rounds.begin(), rounds.end(),
            [](const LoadFigures& a, const LoadFigures& b) { return a.requestsPerSecond < b.requestsPerSecond; });
  return rounds[rounds.size() / 2];
}

void Print(const std::string& what, const LoadFigures& f) {
  std::printf("  %-44s %8.0f req/s  %8.0f accepted/s  p50 %6.2f ms  p99 %6.2f ms\n", what.c_str(), f.requestsPerSecond,
              f.acceptedPerSecond, f.p50Milliseconds, f.p99Milliseconds);
}

// ---------------------------------------------------------------------------------------------
// Failover

std::string PrimaryNode(const RunningCluster& cluster) {
  for (const ClusterMember& node : cluster.Members("patroni")) {
    httplib::Client rest("127.0.0.1", node.restPort);
    const auto reply = rest.Get("/primary");
    if (reply && reply->status == 200) return node.name;
  }
  return "";
}

// Every node back: a primary, a synchronous standby and a standby.
bool Whole(const RunningCluster& cluster) {
  for (const ClusterMember& node : cluster.Members("patroni")) {
    httplib::Client each("127.0.0.1", node.restPort);
    if (const auto reply = each.Get("/health"); !reply || reply->status != 200) return false;
  }
  const auto sync = [&] {
    for (const ClusterMember& node : cluster.Members("patroni")) {
      httplib::Client each("127.0.0.1", node.restPort);
      if (const auto reply = each.Get("/sync"); reply && reply->status == 200) return true;
    }
    return false;
  };
  return !PrimaryNode(cluster).empty() && sync();
}

// Seconds from the last submission answered before the primary's node is killed to the first
// answered after it, as one client sending one after another sees them.
double Failover(RunningCluster& cluster, int profile) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", cluster.Port());
  client->set_ca_cert_path(cluster.CaFile().c_str());
  client->enable_server_certificate_verification(true);
  client->set_keep_alive(true);
  client->set_connection_timeout(2, 0);
  client->set_read_timeout(10, 0);
  client->set_interface("127.0.2." + std::to_string(profile % 250 + 1));
  const std::string id = std::to_string(profile);
  long n = 0;
  for (int i = 0; i < 20; ++i) Saved(client->Post("/zuchwal/API_TEST/saveScore.php", ScoreForm(id, n++)));
  Clock::time_point lastBefore = Clock::now();
  const std::string primary = PrimaryNode(cluster);
  const ClusterMember postmaster = cluster.Postmaster(primary);
  cluster.Kill(cluster.Member("patroni", primary));
  cluster.Kill(postmaster);
  Clock::time_point firstAfter;
  for (const auto giveUp = Clock::now() + std::chrono::seconds(120); Clock::now() < giveUp;) {
    if (Saved(client->Post("/zuchwal/API_TEST/saveScore.php", ScoreForm(id, n++)))) {
      firstAfter = Clock::now();
      break;
    }
  }
  cluster.Start(primary);
  for (const auto giveUp = Clock::now() + std::chrono::seconds(120); Clock::now() < giveUp && !Whole(cluster);)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  return firstAfter == Clock::time_point{} ? -1 : std::chrono::duration<double>(firstAfter - lastBefore).count();
}

// ---------------------------------------------------------------------------------------------
// The run

int Run(int connections, double seconds) {
  const std::vector<std::string> options = {"--clock", std::to_string(clockStart), "--request-limit", noLimit};
  std::printf("starting the cluster...\n");
  std::fflush(stdout);
  RunningCluster cluster(options);
  const std::string store = StoreOf(cluster);
  std::printf("seeding: 10,000 players, 100,000 scores...\n");
  std::fflush(stdout);
  SeedPostgres(WithPassword(cluster, store), {10'000, 100'000, clockStart, server::PeriodCalendar(zone).PeriodsOf(clockStart)});

  // One process beside the cluster's three, on the same store, reached without HAProxy.
  setenv("PGPASSFILE", (cluster.Folder() / "pgpass").c_str(), 1);
  std::vector<std::string> directOptions = {"--store", store, "--tls-cert", cluster.CaFile().string(), "--tls-key",
                                            (cluster.Folder() / "tls-key.pem").string()};
  directOptions.insert(directOptions.end(), options.begin(), options.end());
  ScoreServiceProcess direct(directOptions);

  const LoadTarget throughHaproxy{"127.0.0.1", cluster.Port(), cluster.CaFile().string(), "127.0.1."};
  const LoadTarget toOne{"127.0.0.1", direct.Port(), cluster.CaFile().string(), "127.0.1."};
  constexpr int rounds = 3;
  const int busy = 4 * connections;
  std::printf("\n%d and %d connections, rounds of %.0f s, the two alternating (median of %d)\n", connections, busy,
              seconds, rounds);
  int profile = 500'000;
  struct Measure {
    std::string name;
    int connections;
    bool ranking;
  };
  for (const Measure& m : {Measure{"ranking", connections, true}, Measure{"saveScore", connections, false},
                           Measure{"saveScore", busy, false}}) {
    std::vector<LoadFigures> viaHaproxy, viaOne;
    for (int r = 0; r < rounds; ++r) {
      viaHaproxy.push_back(RunLoad(throughHaproxy, m.connections, seconds, m.ranking ? LoadRequest(GetRanking) : SaveScores(profile)));
      profile += m.connections;
      viaOne.push_back(RunLoad(toOne, m.connections, seconds, m.ranking ? LoadRequest(GetRanking) : SaveScores(profile)));
      profile += m.connections;
    }
    const std::string what = m.name + ", " + std::to_string(m.connections) + " connections";
    Print(what + ", HAProxy + 3 processes", Median(viaHaproxy));
    Print(what + ", 1 process direct", Median(viaOne));
  }

  std::printf("\nfailover: the primary's node killed, from the last answer before to the first after\n");
  std::fflush(stdout);
  std::vector<double> failovers;
  for (int i = 0; i < 3; ++i) {
    failovers.push_back(Failover(cluster, profile++));
    std::printf("  %.1f s\n", failovers.back());
    std::fflush(stdout);
  }
  std::sort(failovers.begin(), failovers.end());
  std::printf("  median %.1f s\n", failovers[1]);
  return cluster.Down();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  int connections = 8;
  double seconds = 3;
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--connections") connections = std::max(1, std::stoi(arguments[i + 1]));
    if (arguments[i] == "--seconds") seconds = std::max(0.5, std::stod(arguments[i + 1]));
  }
  try {
    return Run(connections, seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cluster_load: %s\n", e.what());
    return 1;
  }
}
