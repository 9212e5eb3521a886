// The game screen at full speed, headless, on a stepped clock:
//
//   FrameDuringQuestion  one 1/60-s frame of the game scene while a question's answer countdown
//                        runs (its median is the figure to watch: goal 20 us or less)
//   WholeGame            a whole game played by scripted presses through the automation
//                        console, from the START press through both stages and the final to
//                        the result panel (its CPU time: goal 0.1 s or less)
//   ScorePreparation     a won game's submission made ready: the signed text, its MD5 and the
//                        eleven-field form (goal 20 us or less)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AssembledGame.h"
#include "Config.h"
#include "Database/DataFiles.h"
#include "Options.h"
#include "Scripts/Gameplay/GameManager.h"
#include "TempFolder.h"
#include "TileSpelling.h"
#include "engine/App.h"
#include "engine/DriveConsole.h"
#include "platform/Json.h"
#include "protocol/Forms.h"

namespace {

using platform::Json;

constexpr double kFrame = 1.0 / 60;

// The app as main assembles it under --drive, not started, with the game scene open, in a data
// folder of its own.
class GameRun {
 public:
  explicit GameRun(std::uint64_t seed) {
    DataFiles::SetDataFolder(data.Path());
    Options options;
    options.drive = true;
    options.seed = seed;
    game = std::make_unique<AssembledGame>(options, DrivenHost());
    Do({{"open", "game"}});
    Do({{"tick", 0.6}});
  }

  Json Do(const Json& command) { return game->Console()->Handle(command.dump()); }
  GameManager& Gm() { return *GameManager::Instance(); }
  engine::App& App() { return game->App(); }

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
  // The final: the least stake, the tiles that spell the first accepted answer, the reveal to
  // its result panel.
  void PlayFinal() {
    Do({{"press", "grzybek"}});
    Do({{"tick", 2.6}});
    Do({{"press", "ButtonBonusOK"}});
    Do({{"tick", 2.0}});
    std::vector<std::string> texts;
    for (engine::Button* tile : Gm().buttonsFinal)
      texts.push_back(Do({{"get", tile->Id()}})["element"]["children"][0]["text"]);
    const std::string& answer = Gm().finalQuestion->Answer;
    for (int i : tile_spelling::TilesSpelling(texts, answer.substr(0, answer.find(','))).value_or(std::vector<int>{}))
      Do({{"press", Gm().buttonsFinal[i]->Id()}});
    Do({{"tick", 0.5}});
    Do({{"press", "finalEnd"}});
    Do({{"tick", 13.1}});
  }

 private:
  TempFolder data;
  std::unique_ptr<AssembledGame> game;  // closes its files before the data folder goes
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
  // A win's submission is refused at once on loopback: the figure is the game's, not a network's.
  Config::SetServiceBaseAddress("https://127.0.0.1:1");
  for (auto _ : state) {
    GameRun run(11);
    run.PlayStage();
    run.Do({{"tick", 3.0}});
    run.PlayStage();
    run.Do({{"tick", 2.0}});
    if (run.Gm().stage == 300) run.PlayFinal();
    if (!run.Gm().canvasWin->IsVisible()) state.SkipWithError("the game did not end in a win");
  }
}
BENCHMARK(WholeGame)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void ScorePreparation(benchmark::State& state) {
  const protocol::SignedScore values{.gender = "k",
                                     .avatar = "3",
                                     .name = "Ala & Ola = Łucja",
                                     .username = "żółw z Łodzi",
                                     .score = 2400,
                                     .id = "1700000000123",
                                     .start = 1'700'000'000,
                                     .end = 1'700'000'412};
  for (auto _ : state) {
    const platform::FormFields form = protocol::SaveScoreForm(values, Config::SignatureMultiplier());
    benchmark::DoNotOptimize(platform::HttpClient::EncodeForm(form));
  }
}
BENCHMARK(ScorePreparation)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
