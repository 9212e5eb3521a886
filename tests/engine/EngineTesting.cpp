/*
 * Gives engine tests a journal of strings, behaviours that write to it, and an app to run them in.
 * MakeApp writes each layout to a JSON file and builds an app over those files with the shared
 * registry, through which layouts can name the behaviours. Frames then steps that app, and the
 * test reads the journal afterwards. MakeApp must come before Frames, which uses the app
 * unchecked.
 */
#include "EngineTesting.h"

#include <cmath>

#include "engine/Element.h"
#include "engine/Physics.h"
#include "engine/Resources.h"

namespace engine_testing {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Rounds instead of truncating, so a clock summed from frame steps to 1.4999999 s still gives
// "end@1500", not 1499. Needs a current app.
std::string At(const std::string& word) {
  long millis = std::lround(engine::App::Current().Time() * 1000);
  return word + "@" + std::to_string(millis);
}

// ---------------------------------------------------------------------------------------------
// Test classes

void Probe::DescribeFields(engine::Fields& fields) {
  fields.Add("counter", counter);
  fields.Add("label", label);
  fields.Computed("host", [this] { return Json(Host().Id()); });
}

void Probe::DescribeOperations(engine::Operations& operations) {
  operations.Add("Mark", [this] { Journal().push_back(At("mark " + Host().Id())); });
}

void Probe::OnCreate() { Journal().push_back("create " + Host().Id()); }

void Probe::OnFrame() { ++counter; }

void Probe::OnActivate() { Journal().push_back("activate " + Host().Id()); }

void Wired::Wire(engine::Wiring& wiring) {
  wiring.Field("title", title);
  wiring.Field("buttons", buttons);
  wiring.Host(self);
}

void Clicker::Wire(engine::Wiring& wiring) {
  engine::Button* button = nullptr;
  wiring.Host(button);
  // Captures the pointer by value, since the local variable is gone when a press comes.
  button->AddPressHandler([button] { Journal().push_back("press " + button->Id()); });
}

namespace {
// Writes "gone" when the sequence's frame is destroyed.
struct GoneGuard {
  ~GoneGuard() { Journal().push_back("gone"); }
};
}  // namespace

void Waiter::OnCreate() { StartSequence(Run()); }

engine::Task Waiter::Run() {
  // Lives in the coroutine's frame, so "gone" follows "end", or comes earlier if the frame is
  // destroyed while suspended at a wait.
  GoneGuard guard;
  Journal().push_back(At("begin"));
  co_await engine::Wait(1.0);
  Journal().push_back(At("middle"));
  co_await engine::Wait(0.5);
  Journal().push_back(At("end"));
}

void Survivor::OnCreate() {
  GetApp().KeepAcrossScenes(Host());
  StartSequence(Run());
}

engine::Task Survivor::Run() {
  for (;;) {
    co_await engine::Wait(0.25);
    Journal().push_back(At("tick"));
  }
}

engine::Registry& TestRegistry() {
  static engine::Registry registry = [] {
    engine::Registry r;
    r.Add<Probe>("Probe");
    r.Add<Wired>("Wired");
    r.Add<Clicker>("Clicker");
    r.Add<Waiter>("Waiter");
    r.Add<Survivor>("Survivor");
    r.Add<engine::BoxCollider>("BoxCollider");
    return r;
  }();
  return registry;
}

// ---------------------------------------------------------------------------------------------
// AppTest

engine::App& AppTest::MakeApp(const std::vector<SceneLayout>& layouts, engine::AppConfig config) {
  engine::BuildList scenes;
  for (const auto& layout : layouts) {
    auto file = folder.Write(layout.name + ".json", Json{{"elements", layout.elements}}.dump());
    scenes.push_back({layout.name, file});
  }
  auto fake = std::make_unique<FakeBackend>();
  // Taken before the move empties `fake`; the app owns the backend, so this pointer is valid only
  // as long as that app.
  backend = fake.get();
  // Destroys the previous app before the next is constructed; assignment alone would have both
  // alive at once.
  app.reset();
  app = std::make_unique<engine::App>(config, std::move(fake), TestRegistry(), scenes, engine::Resources({}, {}),
                                      std::make_unique<platform::RecordingBrowser>());
  return *app;
}

void AppTest::Frames(int count, double seconds) {
  for (int i = 0; i < count; ++i) app->RunFrame(seconds);
}

}  // namespace engine_testing
