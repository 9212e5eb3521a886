// Boot to the menu, headless on a stepped clock: the app is made, the boot scene upgrades
// nothing (the working copy is current), starts the simulated SDKs and opens the menu at 1.5 s.
// The waits cost no CPU on a stepped clock, so the CPU time of one iteration is what the boot
// costs besides them (goal: 5 ms or less).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Database/DataFiles.h"
#include "Options.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/Classes.h"
#include "TempFolder.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/Registry.h"

namespace {

const std::filesystem::path kAssets = TELETURNIEJ_SOURCE_DIR "/assets";
const std::filesystem::path kGenerated = TELETURNIEJ_BINARY_DIR "/generated";

void BootToMenu(benchmark::State& state) {
  const TempFolder data;
  DataFiles::SetDataFolder(data.Path());
  engine::Registry registry;
  RegisterGameClasses(registry);
  Options options;
  options.drive = true;
  options.consentForm.reset();  // no form: the menu opens at 1.5 s

  for (auto _ : state) {
    auto services = MakeAppServices(options, data.Path());
    engine::AppConfig config;
    config.steppedClock = true;
    auto app = std::make_unique<engine::App>(
        config, engine::MakeHeadlessBackend(), registry,
        engine::LoadBuildList(kAssets / "scenes" / "build.json", kAssets / "scenes"),
        engine::Resources({kAssets, kGenerated}, kAssets / "fonts" / "map.json"),
        std::make_unique<platform::RecordingBrowser>());
    services->StepWith(*app);
    app->Start();
    while (app->ActiveScene().Name() != "menu") app->RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(app->Time());
    app.reset();  // the app ends before its services
  }
}
BENCHMARK(BootToMenu)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
