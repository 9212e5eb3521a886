// The score service under load, in one run beside a bare HTTPS server of the same library
// (Boost.Beast, bare_https_server) that answers a fixed JSON text, both their own processes on
// loopback with the same event-loop threads, driven by the same keep-alive client connections:
//   ranking    over 100,000 players with 1,000,000 stored scores, on SQLite, at 8 and at 64
//              connections: requests a second beside the bare server's (goal: at least 90 %),
//              p50 and p99 latency (goal at 64: p99 under 5 ms);
//   memory     of the service after the ranking run, and what holds it;
//   idle       10,000 open idle TLS connections (32 to a loopback address): what they cost the
//              service (goal: at most 100 MB) and the bare server, and the p99 of the honest
//              ranking requests meanwhile (goal: under 10 ms);
//   saveScore  signed, plausible, distinct submissions: accepted a second on SQLite (goal: at
//              least 5,000 at 64 connections) and on PostgreSQL (a throwaway cluster, the same
//              seed), on 8 connections and on 64.
// The bare server's fixed text is the service's own ranking reply, so both send the same bytes.
// The service runs with its rules, store and HTTPS as in production, but without the limits of
// requests and connections per address: all the load comes from 127.0.0.1. On SQLite it keeps
// the replies of reads for the rest of their second unless it writes, as teleturniej-server
// does (ReplyCache.h); the same rounds without that show what the store and the reply cost.
//
//   service_load [--seconds S]                   the comparison (3 s a round)
//   service_load --only saveScore [--seconds S]  only the saveScore rounds on SQLite
//   service_load --serve STORE CERT KEY CLOCK kept|unkept   the service, as the comparison
//                                                           starts it (read replies kept or not)
//
// Sections: the service process; load rounds; the comparison.
#include <malloc.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HttpsLoad.h"
#include "IdleConnections.h"
#include "PostgresCluster.h"
#include "Seed.h"
#include "ServerProcess.h"
#include "TempFolder.h"
#include "protocol/ScoreSignature.h"
#include "server/Certificate.h"
#include "server/OpenStore.h"
#include "server/Periods.h"
#include "server/ScoreServer.h"

namespace {

constexpr int players = 100'000;
constexpr int storedScores = 1'000'000;
// The service's clock at start: a Wednesday evening in Warsaw, so that every seeded score falls
// in the same day, week and month.
constexpr std::int64_t clockStart = 1'781'712'000;  // 2026-06-17 16:00 UTC
const char* const zone = "Europe/Warsaw";

// ---------------------------------------------------------------------------------------------
// The service process: the service as teleturniej-server makes it, with the per-address limit
// lifted. On SIGUSR1 it tells what its heap holds, how much of it is SQLite's, and its threads.

int Serve(const std::string& store, const std::string& cert, const std::string& key, std::int64_t start, bool kept) {
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);
  server::RaiseOpenFileLimit();

  const auto opened = server::OpenStore(store);
  const server::RunningClock clock(start);
  server::ServiceSettings settings;
  settings.timeZone = zone;
  settings.newProfilesPerHour = 1'000'000'000;  // every new player of the load comes from 127.0.0.1
  server::ScoreService service(*opened, clock, settings);
  server::ServerLimits limits;
  limits.requestsPerSecond = limits.requestBurst = 1e12;
  limits.connectionsPerAddress = 1'000'000;
  limits.readRepliesKept = kept;
  const auto log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  server::ScoreServer http(service, clock, cert, key, log, limits);
  const int port = http.Bind("127.0.0.1", 0);
  std::printf("listening on https://127.0.0.1:%d\n", port);
  std::fflush(stdout);
  std::thread stopper([&] {
    for (int received = 0; sigwait(&stopping, &received) == 0 && received == SIGUSR1;) {
      const struct mallinfo2 heap = mallinfo2();
      std::printf("memory: heap in use %.1f MB, free but kept by malloc %.1f MB; of the heap SQLite's page caches "
                  "and statements %.1f MB (peak %.1f MB)\n",
                  heap.uordblks / 1048576.0, (heap.fordblks + heap.hblkhd) / 1048576.0, sqlite3_memory_used() / 1048576.0,
                  sqlite3_memory_highwater(0) / 1048576.0);
      std::fflush(stdout);
    }
    http.Stop();
  });
  http.Run();
  stopper.join();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Load rounds

const std::string rankingPath = "/zuchwal/API_TEST/ranking.php?system=a&time=d";

bool GetRanking(httplib::SSLClient& client, int, long) {
  const auto reply = client.Get(rankingPath.c_str());
  return reply && reply->status == 200;
}

// A submission that the service accepts: each connection its own new players (identifiers from
// `firstProfile` on, a new one every 1,000 requests), each request a game of its own a minute
// long, ended a minute before the one before it, so that no two of a player overlap.
LoadRequest SaveScores(int firstProfile) {
  return [firstProfile](httplib::SSLClient& client, int connection, long n) {
    const std::string player = std::to_string(std::int64_t{firstProfile} * 100'000'000 + connection * 100'000 + n / 1000);
    const std::int64_t end = clockStart - 60 * (n % 1000);
    protocol::SignedScore values{"k", "2", "Ławka " + player, "Ławka " + player, 1200, player, end - 60, end};
    const std::string hash = protocol::ScoreSignature(values, protocol::builtInSignatureMultiplier);
    const httplib::Params form = {{"lang", "pl"}, {"gender", values.gender}, {"avatar", values.avatar},
                                  {"name", values.name}, {"username", values.username}, {"system", "a"},
                                  {"score", std::to_string(values.score)}, {"id", values.id}, {"hash", hash},
                                  {"s", std::to_string(values.start)}, {"e", std::to_string(values.end)}};
    const auto reply = client.Post("/zuchwal/API_TEST/saveScore.php", form);
    return reply && reply->status == 200 && reply->body == R"({"msg":"ok"})";
  };
}

// The round of median requests a second, of rounds run one after another.
LoadFigures Median(std::vector<LoadFigures> rounds) {
  std::sort(rounds.begin(), rounds.end(),
            [](const LoadFigures& a, const LoadFigures& b) { return a.requestsPerSecond < b.requestsPerSecond; });
  return rounds[rounds.size() / 2];
}

void Print(const char* what, const LoadFigures& f) {
  std::printf("  %-38s %8.0f req/s  %8.0f accepted/s  p50 %6.2f ms  p99 %6.2f ms\n", what, f.requestsPerSecond,
              f.acceptedPerSecond, f.p50Milliseconds, f.p99Milliseconds);
}

// ---------------------------------------------------------------------------------------------
// The comparison

// The idle connections' cost to a server process, and the honest requests' figures meanwhile.
struct IdleFigures {
  int open = 0;
  double megabytes = 0;
  LoadFigures honest;
};

IdleFigures WithIdleConnections(ServerProcess& process, const std::string& cert, double seconds) {
  constexpr int idle = 10'000;
  const double before = process.Status("VmRSS") / 1024;
  IdleConnections connections(process.host, process.port, idle);
  IdleFigures figures;
  figures.open = connections.Open();
  figures.megabytes = process.Status("VmRSS") / 1024 - before;
  figures.honest = RunLoad({process.host, process.port, cert}, 8, seconds, GetRanking);
  return figures;
}

// Each submission waits for the sync of the disk that holds it; those that arrive together share
// one, so the rate grows with the submissions in flight.
void SqliteSaves(ServerProcess& service, const std::string& cert, double seconds) {
  const LoadFigures saves = RunLoad({service.host, service.port, cert}, 8, seconds, SaveScores(900'000));
  const LoadFigures savesBusy = RunLoad({service.host, service.port, cert}, 64, seconds, SaveScores(910'000));
  std::printf("\n");
  Print("saveScore, SQLite, 8 connections", saves);
  Print("saveScore, SQLite, 64 connections", savesBusy);
  std::printf("  saveScore on SQLite: %.0f accepted a second on 64 connections (goal at least 5,000): %s\n",
              savesBusy.acceptedPerSecond, savesBusy.acceptedPerSecond >= 5000 ? "met" : "missed");
}

int Compare(double seconds, bool onlySaves) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  TempFolder folder;
  const std::string cert = (folder.Path() / "cert.pem").string(), key = (folder.Path() / "key.pem").string();
  server::EnsureSelfSignedCertificate(cert, key);
  // As teleturniej-server runs: the replies of reads kept on SQLite, not on PostgreSQL.
  const auto serviceOn = [&](const std::string& store, bool kept) {
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{self, "--serve", store, cert, key, std::to_string(clockStart), kept ? "kept" : "unkept"});
  };
  constexpr int rounds = 5;
  const Seed seed{players, storedScores, clockStart, server::PeriodCalendar(zone).PeriodsOf(clockStart)};

  std::printf("seeding SQLite: %d players, %d scores...\n", players, storedScores);
  std::fflush(stdout);
  const std::filesystem::path sqliteFile = folder.Path() / "scores.sqlite3";
  SeedSqlite(sqliteFile, seed);

  auto service = serviceOn("sqlite:" + sqliteFile.string(), true);
  if (onlySaves) {
    SqliteSaves(*service, cert, seconds);
    return 0;
  }
  {
    httplib::SSLClient client(service->host, service->port);
    client.set_ca_cert_path(cert.c_str());
    const auto reply = client.Get(rankingPath.c_str());
    if (!reply || reply->status != 200 || reply->body.find("\"rank\":100") == std::string::npos) {
      std::fprintf(stderr, "service_load: the service gave no full ranking\n");
      return 1;
    }
    folder.Write("reply.json", reply->body);
    std::printf("ranking reply: %zu bytes, 100 entries\n", reply->body.size());
  }
  ServerProcess bare({TELETURNIEJ_BARE_HTTPS_SERVER, "--tls-cert", cert, "--tls-key", key, "--reply",
                      (folder.Path() / "reply.json").string(), "--threads", std::to_string(server::ServerLimits{}.loopThreads)});

  for (const int connections : {8, 64}) {
    std::printf("\n%d connections, rounds of %.0f s, the bare server's and the service's alternating\n", connections, seconds);
    // Alternating, so that a slow spell of the machine falls on both.
    std::vector<LoadFigures> bareRounds, serviceRounds;
    for (int r = 0; r < rounds; ++r) {
      bareRounds.push_back(RunLoad({bare.host, bare.port, cert}, connections, seconds, GetRanking));
      serviceRounds.push_back(RunLoad({service->host, service->port, cert}, connections, seconds, GetRanking));
    }
    const LoadFigures bareFigures = Median(bareRounds), rankingFigures = Median(serviceRounds);
    const double ratio = rankingFigures.requestsPerSecond / bareFigures.requestsPerSecond;
    Print("bare HTTPS server, fixed JSON", bareFigures);
    Print("ranking, SQLite, 1M scores", rankingFigures);
    std::printf("  ranking at %.0f %% of the bare server's requests a second (goal at least 90 %%): %s\n", ratio * 100,
                ratio >= 0.9 ? "met" : "missed");
    if (connections == 64)
      std::printf("  ranking p99 at 64 connections %.2f ms (goal under 5 ms): %s\n", rankingFigures.p99Milliseconds,
                  rankingFigures.p99Milliseconds < 5 ? "met" : "missed");
  }

  {
    // What the store and the reply cost each time, without kept replies.
    auto unkept = serviceOn("sqlite:" + sqliteFile.string(), false);
    std::printf("\nthe same service with no replies kept, each ranking read from the store\n");
    for (const int connections : {8, 64}) {
      std::vector<LoadFigures> unkeptRounds;
      for (int r = 0; r < 3; ++r) unkeptRounds.push_back(RunLoad({unkept->host, unkept->port, cert}, connections, seconds, GetRanking));
      Print(connections == 8 ? "ranking, unkept, 8 connections" : "ranking, unkept, 64 connections", Median(unkeptRounds));
    }
  }

  const double rss = service->Status("VmRSS") / 1024, peak = service->Status("VmHWM") / 1024;
  const double anonymous = service->Status("RssAnon") / 1024, mapped = service->Status("RssFile") / 1024;
  const double bareRss = bare.Status("VmRSS") / 1024;
  const double threads = service->Status("Threads");
  const std::string heap = service->Ask(SIGUSR1, "memory:");
  std::printf("\nmemory of the service after the ranking runs\n");
  std::printf("  resident %.1f MB (peak %.1f MB): %.1f MB its own (heap, stacks), %.1f MB mapped files (code, libraries)\n",
              rss, peak, anonymous, mapped);
  std::printf("  %s\n", heap.c_str());
  std::printf("  %.0f threads (a stack and a malloc arena each, touched only as deep as used)\n", threads);
  std::printf("  the bare server beside it: resident %.1f MB\n", bareRss);

  std::printf("\n10,000 idle TLS connections, 32 to a loopback address, while 8 honest ones ask for the ranking\n");
  const IdleFigures serviceIdle = WithIdleConnections(*service, cert, seconds);
  std::printf("  service: %d open, %.1f MB more resident (goal at most 100 MB): %s\n", serviceIdle.open, serviceIdle.megabytes,
              serviceIdle.open == 10'000 && serviceIdle.megabytes <= 100 ? "met" : "missed");
  Print("ranking beside them", serviceIdle.honest);
  std::printf("  honest p99 %.2f ms (goal under 10 ms): %s\n", serviceIdle.honest.p99Milliseconds,
              serviceIdle.honest.p99Milliseconds < 10 ? "met" : "missed");
  const IdleFigures bareIdle = WithIdleConnections(bare, cert, seconds);
  std::printf("  bare server: %d open, %.1f MB more resident\n", bareIdle.open, bareIdle.megabytes);
  Print("bare server beside them", bareIdle.honest);

  SqliteSaves(*service, cert, seconds);
  service->Stop();
  bare.Stop();

  std::printf("\nseeding PostgreSQL: %d players, %d scores...\n", players, storedScores);
  std::fflush(stdout);
  PostgresCluster cluster;
  const std::string url = cluster.CreateDatabase();
  SeedPostgres(url, seed);
  auto postgresService = serviceOn(url, false);
  const LoadTarget postgresTarget{postgresService->host, postgresService->port, cert};
  Print("ranking, PostgreSQL, 1M scores, 8 connections", RunLoad(postgresTarget, 8, seconds, GetRanking));
  const LoadFigures postgresSaves = RunLoad(postgresTarget, 8, seconds, SaveScores(900'000));
  const LoadFigures postgresSavesBusy = RunLoad(postgresTarget, 64, seconds, SaveScores(910'000));
  Print("saveScore, PostgreSQL, 8 connections", postgresSaves);
  Print("saveScore, PostgreSQL, 64 connections", postgresSavesBusy);
  std::printf("  saveScore on PostgreSQL: %.0f accepted a second, %.0f on 64 connections\n",
              postgresSaves.acceptedPerSecond, postgresSavesBusy.acceptedPerSecond);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 6 && arguments[0] == "--serve")
    return Serve(arguments[1], arguments[2], arguments[3], std::stoll(arguments[4]), arguments[5] == "kept");
  double seconds = 3;
  bool onlySaves = false;
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--seconds") seconds = std::max(0.5, std::stod(arguments[i + 1]));
    if (arguments[i] == "--only" && arguments[i + 1] == "saveScore") onlySaves = true;
  }
  try {
    return Compare(seconds, onlySaves);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "service_load: %s\n", e.what());
    return 1;
  }
}
