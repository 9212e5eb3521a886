// Tweens and their runner.
//
//   screen mapping   layout units <-> pixels from the bottom edge
//   Tween            delay, start value, easing, completion, endless loops
//   TweenRunner      stepping, hand-on of left-over time, kill, moves between scenes
//   shortcuts        Fade, MoveX, MoveY, MoveScreenY, RotateForever, KillTweens
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Timing.h"
#include "engine/App.h"
#include "engine/Element.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// World y 0 lies at mid-screen, hence the height / 2 in each conversion.
struct ScreenMapping {
  float scale;
  float height;
};

// The 720 x 1280 layout fits the screen whole, centred; without an app the screen is the layout.
ScreenMapping CurrentScreen() {
  if (!App::HasCurrent()) return {1, 1280};
  const App& app = App::Current();
  float w = static_cast<float>(app.ScreenWidth()), h = static_cast<float>(app.ScreenHeight());
  // The smaller ratio keeps both sides inside: 1080 x 2400 pixels give min(1.5, 1.875) = 1.5, and
  // the spare height is split above and below.
  return {std::min(w / 720, h / 1280), h};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tween

Tween::Tween(Element& target, TweenValue value, float to, double duration)
    : target(&target), value(value), to(to), duration(std::max(0.0, duration)) {}

Tween& Tween::Delay(double seconds) {
  delay = std::max(0.0, seconds);
  return *this;
}

// Written to the element when the delay ends, not here; without it, the value read at that moment
// is the start.
Tween& Tween::From(float v) {
  from = v;
  hasFrom = true;
  return *this;
}

Tween& Tween::Ease(Easing value) {
  curve = value;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
  onComplete = std::move(action);
  return *this;
}

Tween& Tween::Forever() {
  forever = true;
  return *this;
}

float Tween::Read() const {
  switch (value) {
    case TweenValue::Alpha: return target->Alpha();
    case TweenValue::X: return target->Position().x;
    case TweenValue::Y: return target->Position().y;
    case TweenValue::Rotation: return target->Rotation();
    case TweenValue::ScreenY: {
      ScreenMapping screen = CurrentScreen();
      return target->WorldPosition().y * screen.scale + screen.height / 2;
    }
  }
  return 0;
}

void Tween::Write(float v) {
  switch (value) {
    case TweenValue::Alpha: target->SetAlpha(v); break;
    case TweenValue::X: target->SetX(v); break;
    case TweenValue::Y: target->SetY(v); break;
    case TweenValue::Rotation: target->SetRotation(v); break;
    case TweenValue::ScreenY: {
      ScreenMapping screen = CurrentScreen();
      Vec2 world = target->WorldPosition();
      target->SetWorldPosition({world.x, (v - screen.height / 2) / screen.scale});
      break;
    }
  }
}

// Returns true once the tween has ended or been killed. The delay uses up dt first, then the
// movement; the rest stays in leftOver for the runner.
bool Tween::Step(double dt) {
  if (killed || finished) return true;
  leftOver = 0;
  if (delay > 0) {
    if (dt < delay) {
      delay -= dt;
      return false;
    }
    dt -= delay;
    delay = 0;
  }
  if (!started) {
    started = true;
    if (hasFrom) Write(from);
    else from = Read();
  }
  elapsed += dt;
  if (forever) {
    // A zero duration would make fmod and the division below yield NaN.
    if (duration <= 0) return false;
    // Keeps the phase across the wrap: in a 2 s loop, 1.9 + 0.2 goes on from 0.1.
    elapsed = std::fmod(elapsed, duration);
    Write(from + (to - from) * curve(static_cast<float>(elapsed / duration)));
    return false;
  }
  // A zero duration fails this test at once, so such a tween ends in its first step without a
  // division by zero.
  if (elapsed < duration - timeTolerance) {
    Write(from + (to - from) * curve(static_cast<float>(elapsed / duration)));
    return false;
  }
  // Set before the action runs, so that Count and MoveTweensTo, if called from it, already pass
  // this tween over.
  finished = true;
  leftOver = std::max(0.0, elapsed - duration);
  Write(to);
  if (onComplete) onComplete();
  return true;
}

// ---------------------------------------------------------------------------------------------
// TweenRunner

TweenHandle TweenRunner::Add(std::shared_ptr<Tween> tween) {
  // During a step new tweens wait in added: if tweens grew, the loop in Step would reach them and
  // give them the full dt.
  auto& list = stepping ? added : tweens;
  list.push_back(std::move(tween));
  return TweenHandle(list.back());
}

void TweenRunner::Step(double dt) {
  stepping = true;
  for (std::size_t i = 0; i < tweens.size(); ++i) {
    // The pointer stays good through the completion: during a step KillTweensOf and Clear only
    // mark, and MoveTweensTo leaves finished tweens in place.
    Tween* tween = tweens[i].get();
    if (!tween || tween->Killed()) continue;
    std::size_t firstStarted = added.size();
    if (tween->Step(dt)) HandOn(firstStarted, tween->LeftOver());
  }
  stepping = false;
  auto gone = [](const std::shared_ptr<Tween>& t) { return !t || t->Killed() || t->Finished(); };
  std::erase_if(tweens, gone);
  for (auto& tween : added)
    if (!gone(tween)) tweens.push_back(std::move(tween));
  added.clear();
}

// The tweens that a completion started begin as if at the moment the finished one ended.
void TweenRunner::HandOn(std::size_t firstStarted, double leftOver) {
  // Fixed before the loop, since nested completions append to added and the recursion handles
  // those. If A ends with 0.03 s over and starts B of 0.02 s, whose completion starts C, B ends
  // here and C gets 0.01 s.
  std::size_t end = added.size();
  for (std::size_t i = firstStarted; i < end; ++i) {
    Tween* tween = added[i].get();
    if (!tween || tween->Killed()) continue;
    std::size_t next = added.size();
    if (tween->Step(leftOver)) HandOn(next, tween->LeftOver());
  }
}

// Marks instead of erasing, so a completion may call it. Step returns at once for a killed tween:
// the value stays where it was and the completion is not called.
void TweenRunner::KillTweensOf(const Element& element) {
  for (auto* list : {&tweens, &added})
    for (auto& tween : *list)
      if (tween && &tween->Target() == &element) tween->Kill();
}

// Hands over the tween object itself, so elapsed time and remaining delay carry on. The other
// runner must not be this one, as Add would grow a list being walked.
void TweenRunner::MoveTweensTo(TweenRunner& other, const std::function<bool(const Element&)>& belongs) {
  for (auto* list : {&tweens, &added}) {
    for (auto& tween : *list) {
      if (!tween || tween->Killed() || tween->Finished() || !belongs(tween->Target())) continue;
      other.Add(std::move(tween));
    }
    // Emptied slots are dropped by the next step; outside a step, at once.
    if (!stepping) std::erase(*list, nullptr);
  }
}

std::size_t TweenRunner::Count() const {
  std::size_t running = 0;
  for (const auto* list : {&tweens, &added})
    for (const auto& tween : *list)
      if (tween && !tween->Killed() && !tween->Finished()) ++running;
  return running;
}

// Within a step the tweens are only marked, because the one whose completion is calling must
// outlive that call.
void TweenRunner::Clear() {
  if (!stepping) {
    tweens.clear();
    added.clear();
    return;
  }
  for (auto* list : {&tweens, &added})
    for (auto& tween : *list)
      if (tween) tween->Kill();
}

// ---------------------------------------------------------------------------------------------
// Shortcuts

namespace {

// The runner of the scene that holds the element.
TweenRunner& RunnerOf(Element& element) {
  Scene* scene = element.OwnerScene();
  if (!scene) throw std::logic_error("a tween needs an element inside a scene (id '" + element.Id() + "')");
  return scene->Tweens();
}

TweenHandle Start(Element& element, TweenValue value, float to, double duration) {
  return RunnerOf(element).Add(std::make_shared<Tween>(element, value, to, duration));
}

}  // namespace

TweenHandle Fade(Element& element, float to, double duration) { return Start(element, TweenValue::Alpha, to, duration); }
TweenHandle FadeOutAndHide(Element& element, double duration) {
  // The action holds a reference, so the element must still exist when the fade ends. A killed
  // fade leaves it active.
  return Fade(element, 0, duration).OnComplete([&element] { element.SetActive(false); });
}

TweenHandle MoveX(Element& element, float to, double duration) { return Start(element, TweenValue::X, to, duration); }
TweenHandle MoveY(Element& element, float to, double duration) { return Start(element, TweenValue::Y, to, duration); }

TweenHandle MoveScreenY(Element& element, float pixels, double duration) {
  return Start(element, TweenValue::ScreenY, pixels, duration);
}

// Clockwise, as a loading wheel turns.
TweenHandle RotateForever(Element& element, double secondsPerTurn) {
  float start = element.Rotation();
  // The span is exactly one turn, so the jump back to the start does not show: from 30 the end is
  // -330, the same angle.
  return Start(element, TweenValue::Rotation, start - 360, secondsPerTurn).From(start).Forever();
}

void KillTweens(Element& element) {
  if (Scene* scene = element.OwnerScene()) scene->Tweens().KillTweensOf(element);
}

}  // namespace engine
