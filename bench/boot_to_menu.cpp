// Boot to the menu, headless on a stepped clock: the app is assembled as main does under
// --drive, the boot scene upgrades nothing (the working copy is current), starts the simulated
// SDKs and opens the menu at 1.5 s.
// The waits cost no CPU on a stepped clock, so the CPU time of one iteration is what the boot
// costs besides them (goal: 5 ms or less).
#include <benchmark/benchmark.h>

#include "AssembledGame.h"
#include "Database/DataFiles.h"
#include "Options.h"
#include "TempFolder.h"
#include "engine/App.h"
#include "engine/Scene.h"

namespace {

void BootToMenu(benchmark::State& state) {
  const TempFolder data;
  DataFiles::SetDataFolder(data.Path());
  Options options;
  options.drive = true;
  options.consentForm.reset();  // no form: the menu opens at 1.5 s

  for (auto _ : state) {
    AssembledGame game(options, DrivenHost());
    engine::App& app = game.App();
    app.Start();
    while (app.ActiveScene().Name() != "menu") app.RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(app.Time());
  }
}
BENCHMARK(BootToMenu)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
