// The ranking screen headless, with a reply of 100 entries:
//   RankingReplyToRows   from the reply's arrival (its parse) to the 100 rows built on an empty
//                        list, as when the screen opens (goal: 2 ms or less)
//   RankingScrollFrame   one frame of the screen while its 100 rows scroll up and down
//                        (goal: 50 µs or less)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AssembledGame.h"
#include "Config.h"
#include "Database/DataFiles.h"
#include "Options.h"
#include "Scripts/Rank/Rank.h"
#include "TempFolder.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "platform/Json.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// 100 entries as the score service sends them, names with Polish letters.
platform::HttpResult HundredEntries() {
  platform::Json scores = platform::Json::array();
  for (int i = 0; i < 100; ++i)
    scores.push_back({{"username", "Zażółć_gracz_" + std::to_string(i)},
                      {"score", 250000 - i * 1250},
                      {"gender", i % 2 ? "k" : "m"},
                      {"avatar", std::to_string(i % 5 + 1)}});
  return {platform::HttpOutcome::Success, 200, platform::Json{{"msg", "ok"}, {"scores", scores}}.dump(), ""};
}

// The ranking screen open on its own in the app as main assembles it under --drive (not
// started: no boot scene, no menu), its opening request over (nobody listens at the
// service's address, so it fails at once and shows nothing).
class RankingScreen {
 public:
  RankingScreen() {
    DataFiles::SetDataFolder(data.Path());
    Config::SetServiceBaseAddress("http://127.0.0.1:9");
    Options options;
    options.drive = true;
    game = std::make_unique<AssembledGame>(options, DrivenHost());
    app = &game->App();
    app->OpenScene("rank");
    app->ApplySceneLoad();
    rank = Rank::Instance();
    list = dynamic_cast<engine::ScrollList*>(app->ActiveScene().Find("contentPanel"));
    for (int pass = 0; pass < 500 && rank->PendingSequences() > 0; ++pass) {
      app->RunFrame(kFrame);
      app->Web().Wait(10);
    }
    for (int i = 0; i < 30; ++i) app->RunFrame(kFrame);  // the loader's fade ends
  }

  TempFolder data;
  std::unique_ptr<AssembledGame> game;  // closes its files before the data folder goes
  engine::App* app = nullptr;
  Rank* rank = nullptr;
  engine::ScrollList* list = nullptr;
};

void RankingReplyToRows(benchmark::State& state) {
  RankingScreen screen;
  const platform::HttpResult reply = HundredEntries();
  for (auto _ : state) {
    screen.rank->ShowReply(reply);
    state.PauseTiming();
    if (screen.list->RowCount() != 100) state.SkipWithError("the rows were not built");
    screen.list->ClearRows();
    screen.app->RunFrame(kFrame);  // the old rows are freed
    state.ResumeTiming();
  }
}
BENCHMARK(RankingReplyToRows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void RankingScrollFrame(benchmark::State& state) {
  RankingScreen screen;
  screen.rank->ShowReply(HundredEntries());
  float step = 24;  // layout units a frame, as a steady drag moves them
  for (auto _ : state) {
    const float before = screen.list->ScrollOffset();
    screen.list->ScrollBy(step);
    if (screen.list->ScrollOffset() == before) step = -step;  // an end: back the other way
    screen.app->RunFrame(kFrame);
  }
  state.counters["rows"] = static_cast<double>(screen.list->RowCount());
}
BENCHMARK(RankingScrollFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
