// The app.
//
//   life           the one current app, start-up and shut-down order
//   clock          the app's and the platform's clocks, the pause under a platform's cover,
//                  wall clock, seeds
//   scenes         requests, loads at once and in the background, survivors
//   input          hit testing front to back, clicks by kind, drags, wheel, focus and typing
//                  (keys and the keyboard focus: AppKeyboard.cpp; the marks of held controls
//                  and of the typing's field: AppMarks.cpp)
//   frame loop     the eight steps of a frame, the windowed loop (at the target rate while
//                  something moves, asleep until an event or a due moment otherwise)
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/Database.h"
#include "platform/Log.h"

namespace engine {

namespace {
App* current = nullptr;

template <class Action>
void Guarded(const char* what, Action action) {
  try {
    action();
  } catch (const std::exception& e) {
    platform::LogError(std::string(what) + " failed: " + e.what());
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

App::App(AppConfig config, std::unique_ptr<Backend> backend, const Registry& registry, BuildList scenes,
         Resources resources, std::unique_ptr<platform::Browser> browser)
    : config(std::move(config)),
      backend(std::move(backend)),
      registry(registry),
      scenes(std::move(scenes)),
      resources(std::make_unique<Resources>(std::move(resources))),
      browser(std::move(browser)),
      web(this->config.web) {
  if (current) throw std::logic_error("an app is already running");
  if (!this->browser) this->browser = std::make_unique<platform::RecordingBrowser>();
  if (!this->backend->Init(this->config.screen, *this->resources)) throw std::runtime_error("the backend did not start");
  Text::SetMeasurer(&this->backend->Measurer());
  music = std::make_unique<MusicSource>(this->backend->MakeAudioOutput(), *this->resources);
  effects = std::make_unique<EffectSource>(this->backend->MakeEffectOutput(), *this->resources);
  persistent = std::make_unique<Scene>("persistent", -1);
  active = std::make_unique<Scene>("", -1);
  overlay = std::make_unique<Scene>("overlay", -1);
  focusFrame = &overlay->Root().AddChild(MakeFocusFrame());
  seedSource.seed(this->config.seed ? *this->config.seed : std::random_device{}());
  platform::Database::SeedRandom(this->config.seed);
  systemClockAtStart = this->backend->SystemClock();
  wallClockAtStart = this->config.wallClockStart.value_or(systemClockAtStart);
  current = this;
}

App::~App() {
  // Behaviours may reach the app while they go, so the scenes end first.
  active.reset();
  persistent.reset();
  overlay.reset();
  music.reset();
  effects.reset();
  Text::SetMeasurer(nullptr);
  backend->Shutdown();
  current = nullptr;
}

App& App::Current() {
  if (!current) throw std::logic_error("no app is running");
  return *current;
}

bool App::HasCurrent() { return current != nullptr; }

// ---------------------------------------------------------------------------------------------
// Clock

// The window's wall clock is the system's, read each time: the frame time falls behind it
// after a stall or a suspended machine, since the loop takes a long frame as a short one.
std::int64_t App::WallClock() const {
  if (config.steppedClock) return wallClockAtStart + static_cast<std::int64_t>(std::floor(platformTime));
  return wallClockAtStart + (backend->SystemClock() - systemClockAtStart);
}

// A cover at the top of the overlay (a platform's view) or of the scene on screen (an app's own
// panel that holds the game where it stands).
bool App::Paused() const {
  const auto stops = [](const auto& element) {
    return element->IsActive() && element->Kind() == ElementKind::Cover &&
           static_cast<const Cover&>(*element).StopsApp();
  };
  for (const Scene* scene : {overlay.get(), active.get()}) {
    const auto& covers = scene->Root().Children();
    if (std::any_of(covers.begin(), covers.end(), stops)) return true;
  }
  return false;
}

void App::SkipTime(double seconds) {
  platformTime += seconds;
  if (!Paused()) time += seconds;
}

std::uint64_t App::NewSeed() { return config.seed ? *config.seed : seedSource(); }

// ---------------------------------------------------------------------------------------------
// Scenes

void App::OpenScene(int buildIndex) { Request(buildIndex, false); }
void App::OpenScene(std::string_view name) { Request(std::string(name), false); }
void App::OpenSceneInBackground(int buildIndex) { Request(buildIndex, true); }
void App::OpenSceneInBackground(std::string_view name) { Request(std::string(name), true); }

// At once: this frame's scene-load step (or the next one, asked between frames). In the
// background: the next frame's.
void App::Request(std::variant<int, std::string> target, bool background) {
  pendingLoad = PendingLoad{std::move(target), background, frameCount + (background ? 1 : 0)};
}

void App::ApplySceneLoad() {
  if (!pendingLoad || inSteps) return;
  auto target = std::move(pendingLoad->target);
  pendingLoad.reset();
  Load(target);
}

bool App::Load(const std::variant<int, std::string>& target) {
  int index = -1;
  if (const int* position = std::get_if<int>(&target)) {
    if (*position >= 0 && static_cast<std::size_t>(*position) < scenes.size()) index = *position;
  } else {
    const auto& name = std::get<std::string>(target);
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const SceneEntry& e) { return e.name == name; });
    if (it != scenes.end()) index = static_cast<int>(it - scenes.begin());
  }
  if (index < 0) {
    lastLoadError = std::holds_alternative<int>(target)
                        ? "no scene at build position " + std::to_string(std::get<int>(target))
                        : "no scene named '" + std::get<std::string>(target) + "'";
    platform::LogError(lastLoadError);
    return false;
  }
  const SceneEntry& entry = scenes[static_cast<std::size_t>(index)];
  std::unique_ptr<Scene> next;
  try {
    next = LoadScene(entry.layout, entry.name, index, registry);
  } catch (const std::exception& e) {
    lastLoadError = e.what();
    platform::LogError("scene " + entry.name + " did not open: " + lastLoadError);
    return false;
  }
  lastLoadError.clear();
  focusedInput.Reset();
  keyboardFocus.Reset();
  std::unique_ptr<Scene> old = std::exchange(active, std::move(next));
  old.reset();
  DropInputMarks();

  // Creation handlers may destroy or move other behaviours, so each is checked before it runs.
  std::vector<std::pair<Behaviour*, std::weak_ptr<const bool>>> created;
  for (const auto& b : active->Behaviours()) created.emplace_back(b.get(), b->AliveToken());
  for (auto& [behaviour, alive] : created)
    if (!alive.expired()) Guarded((behaviour->ClassName() + ".OnCreate").c_str(), [b = behaviour] { b->OnCreate(); });
  return true;
}

Element& App::Overlay() { return overlay->Root(); }

void App::KeepAcrossScenes(Element& element) {
  Scene* scene = element.OwnerScene();
  if (!scene || scene == persistent.get()) return;
  scene->MoveSubtreeTo(element, *persistent);
}

// ---------------------------------------------------------------------------------------------
// Input

namespace {

bool Contains(Vec2 centre, Vec2 size, Vec2 point) {
  return std::abs(point.x - centre.x) <= size.x / 2 && std::abs(point.y - centre.y) <= size.y / 2;
}

// Front to back: later children before earlier ones, children before their parent. Inactive
// subtrees are skipped; rows of a list take clicks only inside the list.
Element* HitIn(Element& element, Vec2 origin, Vec2 point) {
  if (!element.IsActive()) return nullptr;
  Vec2 centre{origin.x + element.Position().x, origin.y + element.Position().y};
  bool inside = Contains(centre, element.Size(), point);
  if (element.Kind() != ElementKind::List || inside) {
    const auto& children = element.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (Element* hit = HitIn(**it, centre, point)) return hit;
  }
  return element.TakesClicks() && inside ? &element : nullptr;
}

// A drag or wheel over a list's rows, or over the list itself, scrolls it; anything else in
// front (a cover, a panel's button) keeps it from the list.
ScrollList* ListUnder(Element* hit, Element& root, Vec2 point) {
  for (Element* e = hit; e; e = e->Parent())
    if (e->Kind() == ElementKind::List) return static_cast<ScrollList*>(e);
  if (hit) return nullptr;
  ScrollList* found = nullptr;
  auto search = [&](auto& self, Element& element, Vec2 origin) -> void {
    if (!element.IsActive()) return;
    Vec2 centre{origin.x + element.Position().x, origin.y + element.Position().y};
    if (element.Kind() == ElementKind::List && Contains(centre, element.Size(), point))
      found = static_cast<ScrollList*>(&element);
    for (const auto& child : element.Children()) self(self, *child, centre);
  };
  search(search, root, {});
  return found;
}

bool InTree(const Element& root, const Element& element) {
  if (&root == &element) return true;
  return std::any_of(root.Children().begin(), root.Children().end(),
                     [&](const auto& child) { return InTree(*child, element); });
}

void EraseLastCodePoint(std::string& text) {
  while (!text.empty()) {
    bool continuation = (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
    text.pop_back();
    if (!continuation) return;
  }
}

}  // namespace

Element* App::HitTest(Vec2 layoutPoint) {
  for (Scene* scene : {overlay.get(), persistent.get(), active.get()})
    if (Element* hit = HitIn(scene->Root(), {}, layoutPoint)) return hit;
  return nullptr;
}

ScrollList* App::ScrollListAt(Vec2 layoutPoint) {
  Element* hit = HitTest(layoutPoint);
  for (Scene* scene : {overlay.get(), persistent.get(), active.get()})
    if (ScrollList* list = ListUnder(hit, scene->Root(), layoutPoint)) return list;
  return nullptr;
}

Element* App::Click(Vec2 layoutPoint) {
  Element* hit = HitTest(layoutPoint);
  focusedInput = WeakRef<InputField>(hit && hit->Kind() == ElementKind::Input ? static_cast<InputField*>(hit) : nullptr);
  if (!hit) return nullptr;
  Guarded("a click", [&] {
    switch (hit->Kind()) {
      case ElementKind::Button: static_cast<Button*>(hit)->Press(); break;
      case ElementKind::Toggle: {
        auto* toggle = static_cast<Toggle*>(hit);
        toggle->SetOn(!toggle->IsOn());
        break;
      }
      case ElementKind::Slider: SlideTo(*static_cast<Slider*>(hit), layoutPoint.x); break;
      default: break;
    }
  });
  return hit;
}

bool App::Holds(const Element& element) const {
  return InTree(active->Root(), element) || InTree(persistent->Root(), element) || InTree(overlay->Root(), element);
}

// The slider's value at a point along its width, left edge the minimum.
void App::SlideTo(Slider& slider, float x) {
  float left = slider.WorldPosition().x - slider.Size().x / 2;
  float along = slider.Size().x > 0 ? std::clamp((x - left) / slider.Size().x, 0.0f, 1.0f) : 0;
  slider.SetValue(slider.Minimum() + (slider.Maximum() - slider.Minimum()) * along);
}

void App::DeliverInput(const FrameInput& input) {
  if (input.pointer) pointer = *input.pointer;
  // A click with the pointer puts the keyboard's focus away.
  if (!input.clicks.empty()) keyboardFocus.Reset();
  for (Vec2 click : input.clicks) Click(click);
  for (const std::string& key : input.keys) Guarded("a key", [&] { NoteKeyHold(key, PressKey(key)); });
  for (const PointerDrag& drag : input.drags) {
    Guarded("a drag", [&] {
      if (auto* slider = dynamic_cast<Slider*>(HitTest(drag.start))) SlideTo(*slider, drag.to.x);
      else if (ScrollList* list = ScrollListAt(drag.start)) list->ScrollBy(drag.to.y - drag.from.y);
    });
  }
  for (const WheelScroll& wheel : input.scrolls)
    if (ScrollList* list = ScrollListAt(wheel.at)) list->ScrollBy(wheel.distance);
  if (input.typedText.empty() && input.backspaces == 0) return;
  InputField* target = TypingTarget();
  if (!target) return;
  std::string text = target->Content();
  for (const auto& typed : input.typedText) text += typed;
  for (int i = 0; i < input.backspaces; ++i) EraseLastCodePoint(text);
  Guarded("typing", [&] { target->SetText(std::move(text)); });
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void App::Start() {
  OpenScene(0);
  ApplySceneLoad();
}

void App::RunFrame(double dt) {
  ++frameCount;
  dt = std::max(0.0, dt);
  platformTime += dt;
  // A frame that starts paused moves nothing of the app's; one that the pause begins or ends in
  // (an ad shown by a sequence, closed by a click) runs only the steps outside it.
  deltaTime = Paused() ? 0 : dt;
  time += deltaTime;
  Scene* const steppedScenes[] = {persistent.get(), active.get(), overlay.get()};
  bool redraw = false;
  FrameInput input;
  inSteps = true;
  Guarded("a frame", [&] {
    // 1. input
    backend->NewFrame(input);
    redraw = input.redraw;
    backKeyDown = backPending || input.backKey;
    backPending = false;
    if (input.closeWindow) Quit();
    DeliverInput(input);
    // Where the Back key acts, an element that names it takes it as a click, and nothing else.
    if (backKeyDown && IsAndroid() && PressKey("back")) backKeyDown = false;
    // 2. web transfers and outside services
    web.Step();
    for (auto& hook : frameHooks)
      if (hook.platform || !Paused()) Guarded("a frame hook", [&] { hook.call(hook.platform ? platformTime : time); });
    // 3 to 6. every-frame handlers, sequences, delayed calls, tweens
    for (Scene* scene : steppedScenes)
      if (!Paused()) scene->RunFrameHandlers();
    for (Scene* scene : steppedScenes)
      if (!Paused()) scene->StepSequences();
    for (Scene* scene : steppedScenes)
      if (!Paused()) scene->StepDelayedCalls();
    for (Scene* scene : steppedScenes)
      if (!Paused()) Guarded("a tween", [&] { scene->Tweens().Step(deltaTime); });
  });
  inSteps = false;
  // 7. the scene load that is due
  if (pendingLoad && frameCount >= pendingLoad->readyFrame && !Paused()) ApplySceneLoad();
  // 8. draw, when the picture changed (each scene's mark is taken)
  PlaceFocusFrame();
  RenewInputMarks(input);
  for (Scene* scene : {persistent.get(), active.get(), overlay.get()}) redraw = scene->TakePictureChange() || redraw;
  if (backend->NeedsRedraw() || redraw)
    Guarded("drawing", [&] { backend->Draw({&active->Root(), &persistent->Root(), &overlay->Root()}); });
}

// Paused, only the platform's hooks and the web keep the app's frames coming.
bool App::InMotion() const {
  if (web.ActiveTransfers() > 0 || backend->Busy()) return true;
  const bool paused = Paused();
  if (std::any_of(frameHooks.begin(), frameHooks.end(),
                  [paused](const FrameHook& hook) { return !hook.nextDue && (hook.platform || !paused); }))
    return true;
  if (paused) return false;
  if (pendingLoad) return true;
  for (const Scene* scene : {persistent.get(), active.get(), overlay.get()})
    if (scene->Tweens().Count() > 0 || scene->RunsFrameHandlers()) return true;
  return false;
}

std::optional<double> App::SecondsToNextDue() const {
  std::optional<double> earliest;
  auto consider = [&](std::optional<double> due, double now) {
    if (due && (!earliest || *due - now < *earliest)) earliest = *due - now;
  };
  const bool paused = Paused();
  for (const FrameHook& hook : frameHooks)
    if (hook.platform && hook.nextDue) consider(hook.nextDue(), platformTime);
  if (paused) return earliest;
  for (const Scene* scene : {persistent.get(), active.get(), overlay.get()}) consider(scene->NextDue(), time);
  for (const FrameHook& hook : frameHooks)
    if (!hook.platform && hook.nextDue) consider(hook.nextDue(), time);
  return earliest;
}

int App::RunWindowed() {
  if (active->BuildIndex() < 0 && !pendingLoad) Start();
  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  auto now = [&] {
    return HasWindow() ? backend->RealSeconds() : std::chrono::duration<double>(Clock::now() - began).count();
  };
  // A long stall (a dragged window) counts as a quarter of a second, not as a leap in the game.
  constexpr double longestFrame = 0.25;
  // A sleep with nothing due still ends now and then.
  constexpr double longestSleep = 5;
  double last = now();
  bool slept = false;
  while (!quitRequested) {
    const double frameStart = now();
    const double period = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0;
    double dt = std::max(0.0, frameStart - last);
    if (slept && dt > period) {
      // Nothing moved or was due while the loop slept, so the clock skips that time; the frame
      // that wakes has a frame's length, so that what starts in it begins as it always did.
      SkipTime(dt - period);
      dt = period;
    }
    RunFrame(std::min(dt, longestFrame));
    if (quitRequested) break;
    last = frameStart;
    slept = !InMotion();
    double rest = frameStart + period - now();
    if (!slept) {
      // The next frame comes at its time; input waits for it, as it did before.
      if (rest > 0) backend->Sleep(rest);
      continue;
    }
    const std::optional<double> due = SecondsToNextDue();
    rest = std::min(std::max(rest, due ? *due - (now() - frameStart) : longestSleep), longestSleep);
    if (rest > 0) backend->WaitForEvents(rest);
  }
  return 0;
}

}  // namespace engine
