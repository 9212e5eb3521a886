// The app: keys and the keyboard focus. A key acts only as the same click would: it clicks an
// element that a click at its centre reaches now, so covers, inactive panels and disabled
// buttons stop it as they stop a click.
//
//   keys           PressKey: typing keeps its keys, arrows, return, keys named on elements
//   focus          the controls a click reaches now, the next one in a direction
//   focus frame    the overlay's frame around the focused control
#include <cmath>
#include <limits>

#include "engine/App.h"
#include "engine/Keys.h"
#include "engine/Scene.h"

namespace engine {

namespace {

bool IsControl(const Element& element) {
  switch (element.Kind()) {
    case ElementKind::Button: return static_cast<const Button&>(element).IsEnabled();
    case ElementKind::Slider:
    case ElementKind::Toggle:
    case ElementKind::Input: return true;
    default: return false;
  }
}

bool NamesKey(const Element& element, std::string_view name) {
  for (const std::string& key : element.Keys())
    if (key == name) return true;
  return false;
}

// Active elements front to back, as the hit test meets them.
template <class Visit>
void FrontToBack(Element& element, const Visit& visit) {
  if (!element.IsActive()) return;
  const auto& children = element.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) FrontToBack(**it, visit);
  visit(element);
}

// Left and right on a slider move it by a whole step, or by a tenth of its range.
void StepSlider(Slider& slider, float sign) {
  float step = slider.WholeNumbers() ? 1 : (slider.Maximum() - slider.Minimum()) / 10;
  slider.SetValue(slider.Value() + sign * step);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keys

Element* App::PressKey(std::string_view name) {
  if (InputField* typing = TypingTarget(); typing && TypesText(name)) return typing;
  if (auto direction = ArrowDirection(name)) return MoveFocus(*direction);
  if (Element* focus = KeyboardFocus(); focus && name == "return" && focus->Kind() != ElementKind::Slider)
    return Click(focus->WorldPosition());
  Element* keyed = nullptr;
  for (Scene* scene : {overlay.get(), persistent.get(), active.get()}) {
    FrontToBack(scene->Root(), [&](Element& element) {
      if (!keyed && NamesKey(element, name) && Reaches(element)) keyed = &element;
    });
    if (keyed) return Click(keyed->WorldPosition());
  }
  return nullptr;
}

InputField* App::TypingTarget() {
  InputField* input = focusedInput.Get();
  if (input && (!Holds(*input) || !input->IsVisible())) focusedInput.Reset();
  return focusedInput.Get();
}

// ---------------------------------------------------------------------------------------------
// Focus

bool App::Reaches(const Element& element) { return element.IsVisible() && HitTest(element.WorldPosition()) == &element; }

std::vector<Element*> App::FocusableControls() {
  std::vector<Element*> controls;
  for (Scene* scene : {overlay.get(), persistent.get(), active.get()})
    FrontToBack(scene->Root(), [&](Element& element) {
      if (IsControl(element) && Reaches(element)) controls.push_back(&element);
    });
  return controls;
}

Element* App::KeyboardFocus() {
  Element* focus = keyboardFocus.Get();
  if (focus && (!Holds(*focus) || !IsControl(*focus) || !Reaches(*focus))) keyboardFocus.Reset();
  return keyboardFocus.Get();
}

// The first arrow press lands on the top-most, then left-most control (or starts from the input
// field being typed into); later ones go to the nearest control on that side, favouring the
// ones straight ahead.
Element* App::MoveFocus(Vec2 direction) {
  Element* from = KeyboardFocus();
  if (!from) from = TypingTarget();
  if (from && from->Kind() == ElementKind::Slider && direction.y == 0) {
    StepSlider(*static_cast<Slider*>(from), direction.x);
    return from;
  }
  Element* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Element* control : FocusableControls()) {
    if (control == from) continue;
    Vec2 at = control->WorldPosition();
    float score;
    if (!from) {
      score = -std::round(at.y) * 10000 + at.x;
    } else {
      Vec2 origin = from->WorldPosition();
      float dx = at.x - origin.x, dy = at.y - origin.y;
      float ahead = dx * direction.x + dy * direction.y;
      float aside = std::abs(dx * direction.y - dy * direction.x);
      if (ahead < 1) continue;
      score = ahead + 3 * aside;
    }
    if (score < bestScore) {
      bestScore = score;
      best = control;
    }
  }
  if (!best) return from;
  keyboardFocus = WeakRef<Element>(best);
  // Typing goes to an input field that the focus lands on, as after a click on it.
  focusedInput = WeakRef<InputField>(best->Kind() == ElementKind::Input ? static_cast<InputField*>(best) : nullptr);
  return best;
}

// ---------------------------------------------------------------------------------------------
// Focus frame

namespace {
constexpr float kFrameWidth = 6;   // layout units
constexpr float kFrameMargin = 4;  // between the control's edge and the frame
}  // namespace

std::unique_ptr<Element> App::MakeFocusFrame() {
  auto frame = std::make_unique<Group>();
  frame->SetId("keyFocus");
  frame->SetActive(false);
  for (int side = 0; side < 4; ++side) {
    auto bar = std::make_unique<Image>();
    bar->SetColor({1, 1, 1, 1});
    frame->AddChild(std::move(bar));
  }
  return frame;
}

void App::PlaceFocusFrame() {
  Element* focus = KeyboardFocus();
  focusFrame->SetActive(focus != nullptr);
  if (!focus) return;
  if (focusFrame->Parent()->Children().back().get() != focusFrame) focusFrame->MoveToFront();
  Vec2 at = focus->WorldPosition();
  float w = focus->Size().x + 2 * (kFrameMargin + kFrameWidth), h = focus->Size().y + 2 * (kFrameMargin + kFrameWidth);
  focusFrame->SetPosition(at);
  focusFrame->SetSize({w, h});
  const auto& bars = focusFrame->Children();
  float edgeX = (w - kFrameWidth) / 2, edgeY = (h - kFrameWidth) / 2;
  bars[0]->SetPosition({0, edgeY});
  bars[1]->SetPosition({0, -edgeY});
  bars[0]->SetSize({w, kFrameWidth});
  bars[1]->SetSize({w, kFrameWidth});
  bars[2]->SetPosition({-edgeX, 0});
  bars[3]->SetPosition({edgeX, 0});
  bars[2]->SetSize({kFrameWidth, h});
  bars[3]->SetSize({kFrameWidth, h});
}

}  // namespace engine
