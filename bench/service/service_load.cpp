// The score service under load, in one run beside a bare cpp-httplib HTTPS server that answers
// a fixed JSON text (bare_https_server), both their own processes on loopback, driven by the
// same number of keep-alive client connections:
//   ranking    over 100,000 players with 1,000,000 stored scores, on SQLite: requests a second
//              beside the bare server's (goal: at least 50 %), p50 and p99 latency;
//   memory     of the service after the ranking run, and what holds it;
//   saveScore  signed, plausible, distinct submissions: accepted a second on SQLite (goal: at
//              least 2,000) and on PostgreSQL (a throwaway cluster, the same seed), on the same
//              connections and on 64, as many as the service serves at once.
// The bare server's fixed text is the service's own ranking reply, so both send the same bytes.
// The service runs with its rules, store and HTTPS as in production, but without the limit of
// requests per address: all the load comes from 127.0.0.1.
//
//   service_load [--connections N] [--seconds S]   the comparison (8 connections, 3 s a round)
//   service_load --serve STORE CERT KEY CLOCK      the service, as the comparison starts it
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
#include "PostgresCluster.h"
#include "Seed.h"
#include "ServerProcess.h"
#include "TempFolder.h"
#include "platform/ScoreSignature.h"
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

int Serve(const std::string& store, const std::string& cert, const std::string& key, std::int64_t start) {
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const auto opened = server::OpenStore(store);
  const server::RunningClock clock(start);
  server::ServiceSettings settings;
  settings.timeZone = zone;
  settings.newProfilesPerHour = 1'000'000'000;  // every new player of the load comes from 127.0.0.1
  server::ScoreService service(*opened, clock, settings);
  server::ServerLimits limits;
  limits.requestsPerSecond = limits.requestBurst = 1e12;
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
    platform::SignedScore values{"k", "2", "Ławka " + player, "Ławka " + player, 1200, player, end - 60, end};
    const std::string hash = platform::ScoreSignature(values, platform::builtInSignatureMultiplier);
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

int Compare(int connections, double seconds) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  TempFolder folder;
  const std::string cert = (folder.Path() / "cert.pem").string(), key = (folder.Path() / "key.pem").string();
  server::EnsureSelfSignedCertificate(cert, key);
  const auto serviceOn = [&](const std::string& store) {
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{self, "--serve", store, cert, key, std::to_string(clockStart)});
  };
  constexpr int rounds = 5;
  constexpr int busyConnections = 64;  // the workers of the service
  const Seed seed{players, storedScores, clockStart, server::PeriodCalendar(zone).PeriodsOf(clockStart)};

  std::printf("seeding SQLite: %d players, %d scores...\n", players, storedScores);
  std::fflush(stdout);
  const std::filesystem::path sqliteFile = folder.Path() / "scores.sqlite3";
  SeedSqlite(sqliteFile, seed);

  auto service = serviceOn("sqlite:" + sqliteFile.string());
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
                      (folder.Path() / "reply.json").string()});

  std::printf("\n%d connections, rounds of %.0f s, the bare server's and the service's alternating\n", connections,
              seconds);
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
  std::printf("  ranking at %.0f %% of the bare server's requests a second (goal at least 50 %%): %s\n", ratio * 100,
              ratio >= 0.5 ? "met" : "missed");

  const double rss = service->Status("VmRSS") / 1024, peak = service->Status("VmHWM") / 1024;
  const double anonymous = service->Status("RssAnon") / 1024, mapped = service->Status("RssFile") / 1024;
  const double bareRss = bare.Status("VmRSS") / 1024;
  const double threads = service->Status("Threads");
  const std::string heap = service->Ask(SIGUSR1, "memory:");

  // Each submission waits for the sync of the disk that holds it; those that arrive together share
  // one, so the rate grows with the submissions in flight: the comparison's connections, and as
  // many as the service serves at once.
  const LoadFigures sqliteSaves =
      RunLoad({service->host, service->port, cert}, connections, seconds, SaveScores(900'000));
  const LoadFigures sqliteSavesBusy =
      RunLoad({service->host, service->port, cert}, busyConnections, seconds, SaveScores(910'000));
  Print("saveScore, SQLite", sqliteSaves);
  Print("saveScore, SQLite, 64 connections", sqliteSavesBusy);
  std::printf("  saveScore on SQLite: %.0f accepted a second, %.0f on 64 connections (goal at least 2,000): %s\n",
              sqliteSaves.acceptedPerSecond, sqliteSavesBusy.acceptedPerSecond,
              std::max(sqliteSaves.acceptedPerSecond, sqliteSavesBusy.acceptedPerSecond) >= 2000 ? "met" : "missed");

  std::printf("\nmemory of the service after the ranking run\n");
  std::printf("  resident %.1f MB (peak %.1f MB): %.1f MB its own (heap, stacks), %.1f MB mapped files (code, libraries)\n",
              rss, peak, anonymous, mapped);
  std::printf("  %s\n", heap.c_str());
  std::printf("  %.0f threads (a stack and a malloc arena each, touched only as deep as used)\n", threads);
  std::printf("  the bare server beside it: resident %.1f MB\n", bareRss);
  service->Stop();
  bare.Stop();

  std::printf("\nseeding PostgreSQL: %d players, %d scores...\n", players, storedScores);
  std::fflush(stdout);
  PostgresCluster cluster;
  const std::string url = cluster.CreateDatabase();
  SeedPostgres(url, seed);
  auto postgresService = serviceOn(url);
  const LoadTarget postgresTarget{postgresService->host, postgresService->port, cert};
  Print("ranking, PostgreSQL, 1M scores", RunLoad(postgresTarget, connections, seconds, GetRanking));
  const LoadFigures postgresSaves =
      RunLoad(postgresTarget, connections, seconds, SaveScores(900'000));
  const LoadFigures postgresSavesBusy =
      RunLoad(postgresTarget, busyConnections, seconds, SaveScores(910'000));
  Print("saveScore, PostgreSQL", postgresSaves);
  Print("saveScore, PostgreSQL, 64 connections", postgresSavesBusy);
  std::printf("  saveScore on PostgreSQL: %.0f accepted a second, %.0f on 64 connections\n",
              postgresSaves.acceptedPerSecond, postgresSavesBusy.acceptedPerSecond);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 5 && arguments[0] == "--serve")
    return Serve(arguments[1], arguments[2], arguments[3], std::stoll(arguments[4]));
  int connections = 8;
  double seconds = 3;
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--connections") connections = std::max(1, std::stoi(arguments[i + 1]));
    if (arguments[i] == "--seconds") seconds = std::max(0.5, std::stod(arguments[i + 1]));
  }
  try {
    return Compare(connections, seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "service_load: %s\n", e.what());
    return 1;
  }
}
