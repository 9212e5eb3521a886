// The game screen at full speed, headless, on a stepped clock:
//
//   FrameDuringQuestion  one 1/60-s frame of the game scene while a question's answer countdown
//                        runs (its median is the figure to watch: goal 20 us or less)
//   WholeGame            a whole two-stage game played by scripted presses through the
//                        automation console, from the START press to the final's announcement
//                        (its CPU time: goal 0.5 s or less)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Database/DataFiles.h"
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/Gameplay/GameplayClasses.h"
#include "TempFolder.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/DriveConsole.h"
#include "engine/Registry.h"
#include "platform/Json.h"

namespace {

using platform::Json;

const std::filesystem::path kAssets = TELETURNIEJ_SOURCE_DIR "/assets";
const std::filesystem::path kGenerated = TELETURNIEJ_BINARY_DIR "/generated";
constexpr double kFrame = 1.0 / 60;

// A headless app with the game scene open, in a data folder of its own.
class GameRun {
 public:
  explicit GameRun(std::uint64_t seed) {
    DataFiles::SetDataFolder(data.Path());
    RegisterGameplayClasses(registry);
    engine::AppConfig config;
    config.seed = seed;
    config.steppedClock = true;
    app = std::make_unique<engine::App>(config, engine::MakeHeadlessBackend(), registry,
                                        engine::LoadBuildList(kAssets / "scenes" / "build.json", kAssets / "scenes"),
                                        engine::Resources({kAssets, kGenerated}, kAssets / "fonts" / "map.json"),
                                        nullptr);
    console = std::make_unique<engine::DriveConsole>(*app);
    Do({{"open", "game"}});
    Do({{"tick", 0.6}});
  }
  // The app closes its files before the data folder goes.
  ~GameRun() {
    console.reset();
    app.reset();
  }

  Json Do(const Json& command) { return console->Handle(command.dump()); }
  GameManager& Gm() { return *GameManager::Instance(); }
  engine::App& App() { return *app; }

  // The user takes the question of cell n: picks it, stakes the least on a wager, buzzes and
  // answers right, then waits for the board and any advertisement cover.
  void PlayCell(int n) {
    Do({{"press", "buttonsQuestions[" + std::to_string(n - 1) + "]"}});
    Do({{"tick", 1.1}});
    if (Gm().canvasBonus->IsVisible()) Do({{"press", "ButtonBonusOK"}});
    else Do({{"press", "grzybek"}});
    const int right = Gm().GetCorrectSelectedByAnswerText(Gm().rowAnswer);
    Do({{"press", "ButtonAnswer[" + std::to_string(right) + "]"}});
    Do({{"tick", 4.3}});
  }
  void PlayStage() {
    Do({{"press", "grzybek"}});
    Do({{"tick", 0.5}});
    for (int n = 1; n <= 9; ++n) PlayCell(n);
  }

 private:
  TempFolder data;
  engine::Registry registry;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::DriveConsole> console;
};

void FrameDuringQuestion(benchmark::State& state) {
  GameRun run(3);
  run.Do({{"press", "grzybek"}});
  run.Do({{"tick", 0.5}});
  run.Gm().dbManager.Execute("UPDATE Game SET IsBonus = 0");
  run.Do({{"press", "buttonsQuestions[0]"}});
  run.Do({{"press", "grzybek"}});
  run.Do({{"tick", 0.5}});
  GameManager& gm = run.Gm();
  for (auto _ : state) {
    run.App().RunFrame(kFrame);
    // Keep the answer countdown running: the question never ends while it is measured.
    if (gm.timeStart > 20) gm.timeStart = 0;
  }
  if (gm.timeEnd != 30 || !gm.timerActive) state.SkipWithError("the question's countdown was not running");
}
BENCHMARK(FrameDuringQuestion)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void WholeGame(benchmark::State& state) {
  for (auto _ : state) {
    GameRun run(11);
    run.PlayStage();
    run.Do({{"tick", 3.0}});
    run.PlayStage();
    run.Do({{"tick", 2.0}});
    if (run.Gm().stage != 300 && !run.Gm().canvasGameOver->IsVisible()) state.SkipWithError("the game did not end");
  }
}
BENCHMARK(WholeGame)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
