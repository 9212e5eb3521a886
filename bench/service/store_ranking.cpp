// A ranking read from each store at 100 players and at 1,000,000 (one score each): the totals
// are indexed by period and total, so the two should cost about the same. The stores are
// seeded once per size (Seed.h), PostgreSQL's in a throwaway cluster.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "PostgresCluster.h"
#include "Seed.h"
#include "TempFolder.h"
#include "server/OpenStore.h"
#include "server/Periods.h"

namespace {

constexpr std::int64_t moment = 1'781'712'000;  // 2026-06-17 16:00 UTC

Seed SeedOf(int players) {
  return {players, players, moment, server::PeriodCalendar("Europe/Warsaw").PeriodsOf(moment)};
}

// The store of that size and kind, seeded on its first use.
server::Store& Seeded(bool postgres, int players) {
  static TempFolder folder;
  static std::map<std::pair<bool, int>, std::unique_ptr<server::Store>> stores;
  auto& store = stores[{postgres, players}];
  if (!store) {
    if (postgres) {
      static PostgresCluster cluster;
      const std::string url = cluster.CreateDatabase();
      SeedPostgres(url, SeedOf(players));
      store = server::OpenStore(url);
    } else {
      const auto file = folder.Path() / ("scores-" + std::to_string(players) + ".sqlite3");
      SeedSqlite(file, SeedOf(players));
      store = server::OpenStore("sqlite:" + file.string());
    }
  }
  return *store;
}

void Ranking(benchmark::State& state, bool postgres) {
  const int players = static_cast<int>(state.range(0));
  server::Store& store = Seeded(postgres, players);
  const std::string day = SeedOf(players).periods[0];
  for (auto _ : state) benchmark::DoNotOptimize(store.Ranking(day, 100));
}

BENCHMARK_CAPTURE(Ranking, sqlite, false)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ranking, postgresql, true)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
