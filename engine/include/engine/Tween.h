#pragma once
// Tweens: one animated value of one element, with a delay, an easing curve and a completion
// action. The runner belongs to the scene that holds the element.
//
//   engine::FadeOutAndHide(*canvasLoader, 0.1).Delay(0.4);
//   engine::MoveX(*timerBarWhite, -360, 10);
//   engine::RotateForever(*playerLoader[1], 5);
//   engine::KillTweens(*timerBarWhite);    // stops them where they are
//
// A shortcut hands back a TweenHandle, which is safe to keep: once its tween has finished, was
// killed or went with its scene, the handle says so and its setters do nothing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Easing.h"

namespace engine {

class Element;

enum class TweenValue { Alpha, X, Y, ScreenY, Rotation };

class Tween {
 public:
  Tween(Element& target, TweenValue value, float to, double duration);

  Tween& Delay(double seconds);
  // The start value, applied when the delay is over; without it the tween starts from the
  // value the element has at that moment.
  Tween& From(float value);
  Tween& Ease(Easing curve);
  Tween& OnComplete(std::function<void()> action);
  // Repeats without end (the endless rotation), each round along the easing curve.
  Tween& Forever();

  // Advances by dt; true once finished (and the completion action has run).
  bool Step(double dt);
  bool Finished() const { return finished; }
  // Of the last step, the time past the end (handed on to tweens the completion started).
  double LeftOver() const { return leftOver; }
  Element& Target() const { return *target; }
  bool Killed() const { return killed; }
  void Kill() { killed = true; }

 private:
  float Read() const;
  void Write(float v);

  Element* target;
  TweenValue value;
  float from = 0, to;
  bool hasFrom = false, started = false, forever = false, killed = false, finished = false;
  double duration, delay = 0, elapsed = 0, leftOver = 0;
  Easing curve = Linear;
  std::function<void()> onComplete;
};

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Tween> tween) : tween(std::move(tween)) {}

  TweenHandle& Delay(double seconds) { return Apply([&](Tween& t) { t.Delay(seconds); }); }
  TweenHandle& From(float value) { return Apply([&](Tween& t) { t.From(value); }); }
  TweenHandle& Ease(Easing curve) { return Apply([&](Tween& t) { t.Ease(curve); }); }
  TweenHandle& OnComplete(std::function<void()> action) {
    return Apply([&](Tween& t) { t.OnComplete(std::move(action)); });
  }
  TweenHandle& Forever() { return Apply([](Tween& t) { t.Forever(); }); }

  // True while the tween runs or waits out its delay.
  bool Running() const {
    auto t = tween.lock();
    return t && !t->Killed() && !t->Finished();
  }
  void Kill() { Apply([](Tween& t) { t.Kill(); }); }

 private:
  template <class Change>
  TweenHandle& Apply(Change change) {
    if (auto t = tween.lock(); t && !t->Killed() && !t->Finished()) change(*t);
    return *this;
  }
  std::weak_ptr<Tween> tween;
};

class TweenRunner {
 public:
  TweenHandle Add(std::shared_ptr<Tween> tween);
  // Steps every tween; finished and killed ones are dropped, completion actions run.
  void Step(double dt);
  void KillTweensOf(const Element& element);
  // Hands the tweens whose target passes the test over to another runner (survivors).
  void MoveTweensTo(TweenRunner& other, const std::function<bool(const Element&)>& belongs);
  // Tweens still running (not finished, not killed).
  std::size_t Count() const;
  void Clear();

 private:
  void HandOn(std::size_t firstStarted, double leftOver);
  std::vector<std::shared_ptr<Tween>> tweens;
  std::vector<std::shared_ptr<Tween>> added;  // started during a step
  bool stepping = false;
};

// Opacity of a group, image or any element.
TweenHandle Fade(Element& element, float to, double duration);
// Faded to nothing, then made inactive, so that a hidden loader or panel takes no clicks. Its
// completion action is the hiding: chain a delay, not another completion.
TweenHandle FadeOutAndHide(Element& element, double duration);
// Local position along one axis.
TweenHandle MoveX(Element& element, float to, double duration);
TweenHandle MoveY(Element& element, float to, double duration);
// Vertical position on the screen, in pixels from the bottom edge.
TweenHandle MoveScreenY(Element& element, float pixels, double duration);
// One full turn about the axis out of the screen every secondsPerTurn, without end.
TweenHandle RotateForever(Element& element, double secondsPerTurn);
void KillTweens(Element& element);

}  // namespace engine
