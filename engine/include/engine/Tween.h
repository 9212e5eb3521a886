#pragma once
// Tweens: one animated value of one element, with a delay, an easing curve and a completion
// action. The runner belongs to the scene that holds the element.
//
//   engine::Fade(*canvasLoader, 0, 0.1).Delay(0.4).OnComplete([this] { canvasLoader->SetActive(false); });
//   engine::MoveX(*timerBarWhite, -360, 10);
//   engine::RotateForever(*playerLoader[1], 5);
//   engine::KillTweens(*timerBarWhite);    // stops them where they are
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
  // Repeats without end (the endless rotation).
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

class TweenRunner {
 public:
  Tween& Add(std::unique_ptr<Tween> tween);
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
  std::vector<std::unique_ptr<Tween>> tweens;
  std::vector<std::unique_ptr<Tween>> added;  // started during a step
  bool stepping = false;
};

// Opacity of a group, image or any element.
Tween& Fade(Element& element, float to, double duration);
// Local position along one axis.
Tween& MoveX(Element& element, float to, double duration);
Tween& MoveY(Element& element, float to, double duration);
// Vertical position on the screen, in pixels from the bottom edge.
Tween& MoveScreenY(Element& element, float pixels, double duration);
// One full turn about the axis out of the screen every secondsPerTurn, without end.
Tween& RotateForever(Element& element, double secondsPerTurn);
void KillTweens(Element& element);

}  // namespace engine
