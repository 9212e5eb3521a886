// The database upgrade at start on a full bank: 300 questions and 100 final questions, half of
// them seen, carried into a shipped file of the same size. Goal: at most 50 ms.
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
  shippedContents.questionMarks = upgradefiles::EveryNth(300, 300);
  shippedContents.finalMarks = upgradefiles::EveryNth(100, 100);
  upgradefiles::WriteDatabase(shipped, shippedContents);
  upgradefiles::DatabaseContents oldSpec;
  oldSpec.settings.Version = 1;
  oldSpec.settings.User_name = "Anna";
  oldSpec.questionMarks = upgradefiles::EveryNth(300, 2);
  oldSpec.finalMarks = upgradefiles::EveryNth(100, 2);
  oldSpec.tag = "old";
  upgradefiles::WriteDatabase(old, oldSpec);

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
