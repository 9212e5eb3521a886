// The cost of one headless frame of a busy scene: 300 elements, 50 running tweens (half of them
// endless turns, half fades that start again when they end) and 20 sequences waiting, under
// 20 behaviours with an every-frame handler. The goal is a median of at most 20 µs.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/Behaviour.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace {

using namespace engine;

class Idler : public Behaviour {
 public:
  void OnFrame() override { ++frames; }
  int frames = 0;
};

Task WaitLong() {
  for (;;) co_await Wait(1000);
}

void FadeBackAndForth(Element& element) {
  float to = element.Alpha() > 0.5f ? 0.0f : 1.0f;
  Fade(element, to, 0.75).OnComplete([&element] { FadeBackAndForth(element); });
}

void BM_EngineFrame(benchmark::State& state) {
  Registry registry;
  App app({}, MakeHeadlessBackend(), registry, {}, Resources({}, {}), std::make_unique<platform::RecordingBrowser>());
  Element& root = app.ActiveScene().Root();
  constexpr int groups = 30, perGroup = 9;  // 30 groups of 9: 300 elements
  int made = 0;
  for (int g = 0; g < groups; ++g) {
    Element& group = root.AddChild(std::make_unique<Group>());
    group.SetPosition({0, static_cast<float>(g * 40 - 600)});
    for (int i = 0; i < perGroup; ++i) {
      Element& child = group.AddChild(i % 3 == 0 ? std::unique_ptr<Element>(std::make_unique<Button>())
                                                 : std::make_unique<Image>());
      child.SetPosition({static_cast<float>(i * 70 - 300), 0});
      if (made < 25) RotateForever(child, 2);
      else if (made < 50) FadeBackAndForth(child);
      if (made < 20) {
        auto& idler = app.ActiveScene().AddBehaviour(std::make_unique<Idler>(), child, "Idler");
        idler.StartSequence(WaitLong());
      }
      ++made;
    }
  }
  app.ActiveScene().IndexIds();
  for (auto _ : state) app.RunFrame(1.0 / 60);
  state.counters["tweens"] = static_cast<double>(app.ActiveScene().Tweens().Count());
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
