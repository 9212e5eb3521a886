// The database upgrade at start on a full bank: 900 questions (300 categories) and 300 final
// questions, half of them seen, carried into a shipped file of the same size. Goal: at most 50 ms.
#include <benchmark/benchmark.h>

#include "../tests/tools/UpgradeFiles.h"
#include "Database/DatabaseUpgrade.h"
#include "TempFolder.h"

namespace {

void BM_DatabaseUpgrade(benchmark::State& state) {
  TempFolder temp;
  const auto shipped = temp.Path() / "teleturniej.db";
  const auto old = temp.Path() / "old.db";
  const auto working = temp.Path() / "data" / "teleturniej.db";
  std::filesystem::create_directories(working.parent_path());

  upgradefiles::DatabaseContents shippedContents;
  shippedContents.questionMarks = upgradefiles::EveryNth(900, 900);
  shippedContents.finalMarks = upgradefiles::EveryNth(300, 300);
  upgradefiles::WriteDatabase(shipped, shippedContents);
  upgradefiles::DatabaseContents oldContents;
  oldContents.settings.Version = 1;
  oldContents.settings.User_name = "Anna";
  oldContents.questionMarks = upgradefiles::EveryNth(900, 2);
  oldContents.finalMarks = upgradefiles::EveryNth(300, 2);
  oldContents.tag = "old";
  upgradefiles::WriteDatabase(old, oldContents);

  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(old, working, std::filesystem::copy_options::overwrite_existing);
    platform::Database db(shipped, working);
    db.Init();
    state.ResumeTiming();

    if (!DatabaseUpgrade::Run(db)) state.SkipWithError("the upgrade did not run");

    state.PauseTiming();
    db.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DatabaseUpgrade)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
