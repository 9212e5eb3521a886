// The element classes.
//
//   helpers       numbers and colours for the console's state, UTF-8 code points
//   Element       tree, activity, opacity, positions, copies, state
//   leaf kinds    Group, ScreenElement, Cover, Image, Text, Button, Slider, Toggle, InputField
//   ScrollList    rows copied from a template
#include "engine/Element.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/ShortestFloat.h"
#include "platform/Json.h"
#include "platform/Text.h"

namespace engine {

namespace {

double Num(float value) { return ShortestDouble(value); }

platform::Json ColorJson(Color c) { return {Num(c.r), Num(c.g), Num(c.b), Num(c.a)}; }

// An element without a picture or font reports null, not an empty text.
platform::Json PathOrNull(const std::string& path) { return path.empty() ? platform::Json() : platform::Json(path); }

// Bytes after the first of a code point have the form 10xxxxxx. For é, stored as C3 A9, A9 masked
// with C0 gives 80 and is a continuation; C3 gives C0 and is a start.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `limit` code points of a UTF-8 text.
std::string FirstCodePoints(const std::string& text, int limit) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    // Cuts just before the start of the first code point too many, so no letter is split: "aéb"
    // with limit 2 keeps three bytes, "aé".
    if (count == limit) return text.substr(0, i);
    ++count;
  }
  return text;
}

// One measurer serves all texts. It is a plain pointer and not owned here, so it must outlive its
// use or be set back to null.
TextMeasurer* measurer = nullptr;

}  // namespace

std::string_view KindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::Group: return "group";
    case ElementKind::Image: return "image";
    case ElementKind::Text: return "text";
    case ElementKind::Button: return "button";
    case ElementKind::Slider: return "slider";
    case ElementKind::Toggle: return "toggle";
    case ElementKind::Input: return "input";
    case ElementKind::List: return "list";
    case ElementKind::Cover: return "cover";
    case ElementKind::Screen: return "element";
  }
  // The switch has no default case, so a compiler can warn when a new kind is left out; this line
  // serves values outside the enum.
  return "element";
}

// Looks at the element before its children, in stored order, so the first of several equal ids
// wins.
Element* FindById(Element& top, std::string_view id) {
  if (top.Id() == id) return &top;
  // Rows are copies of one template and share its ids, so a search does not enter a list. The list
  // itself can still be found.
  if (top.Kind() == ElementKind::List) return nullptr;
  for (const auto& child : top.Children())
    if (Element* found = FindById(*child, id)) return found;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Element

Element::Element(ElementKind kind) : kind(kind) {}
Element::~Element() = default;

// Climbs to the root and marks the picture only if the element and everything above it are active,
// as a change inside a hidden panel shows nowhere. The root is tested after the loop because it
// alone is asked for the scene; a tree outside a scene marks nothing.
void Element::MarkChangedFrom(const Element* element) {
  const Element* e = element;
  for (; e->parent; e = e->parent)
    if (!e->active) return;
  if (e->active && e->scene) e->scene->MarkPictureChanged();
}

// Its own flag shows or hides it whatever it was before, so only its parents decide whether the
// picture changes.
void Element::SetActive(bool value) {
  if (value == active) return;
  active = value;
  if (parent) parent->Changed();
  else if (scene) scene->MarkPictureChanged();
  // The scene is told only when the element really comes into view. Turning it on under an
  // inactive parent tells nothing now; when that parent is turned on, the scene hears of the
  // parent alone.
  if (!value || !IsVisible()) return;
  if (Scene* owner = OwnerScene()) owner->Shown(*this);
}

bool Element::IsVisible() const {
  for (const Element* e = this; e; e = e->parent)
    if (!e->active) return false;
  return true;
}

// Opacity multiplies down the tree: 0.5 inside a panel of 0.5 gives 0.25.
float Element::EffectiveAlpha() const {
  float product = 1;
  for (const Element* e = this; e; e = e->parent) product *= e->alpha;
  return product;
}

// Adds up the offsets to the root: a child at (10, 5) in a panel at (100, 0) is at (110, 5). A
// parent's rotation plays no part.
Vec2 Element::WorldPosition() const {
  Vec2 world;
  for (const Element* e = this; e; e = e->parent) {
    world.x += e->position.x;
    world.y += e->position.y;
  }
  return world;
}

void Element::SetWorldPosition(Vec2 world) {
  // The result depends on the parent at the time of the call, so attach the element first and
  // place it afterwards. Without a parent, world and own position are the same.
  Vec2 origin = parent ? parent->WorldPosition() : Vec2{};
  Change(position, {world.x - origin.x, world.y - origin.y});
}

// Takes ownership and puts the child last, in front of its siblings. The parent is set before
// Changed, which needs it to find the way up to the scene. The child must not be null.
Element& Element::AddChild(std::unique_ptr<Element> child) {
  child->parent = this;
  children.push_back(std::move(child));
  children.back()->Changed();
  return *children.back();
}

// Hands ownership back to the caller, who destroys the element by dropping the result. Gives null
// if the element is not a direct child.
std::unique_ptr<Element> Element::DetachChild(Element& child) {
  auto it = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == children.end()) return nullptr;
  std::unique_ptr<Element> detached = std::move(*it);
  children.erase(it);
  detached->parent = nullptr;
  // Called on the parent, as the child no longer leads to the scene. An inactive child was not in
  // the picture, so its going changes nothing.
  if (detached->active) Changed();
  return detached;
}

void Element::MoveToFront() {
  if (!parent) return;
  auto& siblings = parent->children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
  // An element with a parent is always in that parent's list, so the search finds it. One that is
  // already in front returns without marking a change.
  if (it + 1 == siblings.end()) return;
  // Moves this element to the end and keeps the order of the rest: A B C D with B moved becomes A
  // C D B.
  std::rotate(it, it + 1, siblings.end());
  Changed();
}

// Only the root's scene pointer is read. The result is null for a tree outside a scene, such as a
// row template.
Scene* Element::OwnerScene() const {
  const Element* root = this;
  while (root->parent) root = root->parent;
  return root->scene;
}

// Each kind overrides this to make its own class; a kind without an override would be copied as a
// bare Element and lose its own fields.
std::unique_ptr<Element> Element::Clone() const {
  auto copy = std::make_unique<Element>(kind);
  CopyBaseTo(*copy);
  return copy;
}

// Children are copied through their own virtual Clone, so each keeps its kind. Parent, scene and
// the held mark are left out: the copy starts detached. Ids are kept, so copies share them. A new
// field of Element has to be added here to survive copying.
void Element::CopyBaseTo(Element& copy) const {
  copy.id = id;
  copy.name = name;
  copy.active = active;
  copy.alpha = alpha;
  copy.position = position;
  copy.size = size;
  copy.rotation = rotation;
  copy.takesClicks = takesClicks;
  copy.keys = keys;
  for (const auto& child : children) copy.AddChild(child->Clone());
}

// Mixes two views: "active" and the position are the element's own, while "visible" and "alpha"
// take the parents into account. "held" is written only when true.
void Element::DescribeState(platform::Json& state) const {
  state["id"] = id;
  state["name"] = name;
  state["kind"] = KindName(kind);
  state["active"] = active;
  state["visible"] = IsVisible();
  state["alpha"] = Num(EffectiveAlpha());
  state["x"] = Num(position.x);
  state["y"] = Num(position.y);
  state["w"] = Num(size.x);
  state["h"] = Num(size.y);
  if (held) state["held"] = true;
}

// ---------------------------------------------------------------------------------------------
// Leaf kinds

std::unique_ptr<Element> Group::Clone() const {
  auto copy = std::make_unique<Group>();
  CopyBaseTo(*copy);
  return copy;
}

std::unique_ptr<Element> ScreenElement::Clone() const {
  auto copy = std::make_unique<ScreenElement>();
  CopyBaseTo(*copy);
  return copy;
}

Cover::Cover() : Element(ElementKind::Cover) { SetTakesClicks(true); }

std::unique_ptr<Element> Cover::Clone() const {
  auto copy = std::make_unique<Cover>();
  CopyBaseTo(*copy);
  copy->stopsApp = stopsApp;
  return copy;
}

// Shared by Image, Button and Toggle, so a new picture field needs adding only here.
void Image::CopyImageTo(Image& copy) const {
  CopyBaseTo(copy);
  copy.picture = picture;
  copy.color = color;
}

std::unique_ptr<Element> Image::Clone() const {
  auto copy = std::make_unique<Image>();
  CopyImageTo(*copy);
  return copy;
}

void Image::DescribeState(platform::Json& state) const {
  Element::DescribeState(state);
  state["picture"] = PathOrNull(picture);
  state["color"] = ColorJson(color);
}

void Text::SetMeasurer(TextMeasurer* value) { measurer = value; }

float Text::PreferredWidth() const {
  if (measurer) return measurer->Width(font, fontSize, text);
  // Without a font at hand: half the size per letter, the width of a typical Latin letter.
  return 0.5f * static_cast<float>(fontSize) * static_cast<float>(platform::CodePointCount(text));
}

std::unique_ptr<Element> Text::Clone() const {
  auto copy = std::make_unique<Text>();
  CopyBaseTo(*copy);
  copy->text = text;
  copy->font = font;
  copy->fontSize = fontSize;
  copy->minFontSize = minFontSize;
  copy->color = color;
  copy->hAlign = hAlign;
  copy->vAlign = vAlign;
  copy->wrap = wrap;
  copy->ellipsis = ellipsis;
  return copy;
}

void Text::DescribeState(platform::Json& state) const {
  Element::DescribeState(state);
  state["text"] = text;
  state["font"] = PathOrNull(font);
  state["color"] = ColorJson(color);
}

Button::Button() : Image(ElementKind::Button) { SetTakesClicks(true); }

void Button::Press() {
  if (!enabled) return;
  // A handler may add handlers or end the scene; run the ones there were at the press.
  auto current = handlers;
  for (auto& handler : current) handler();
}

// Handlers belong to the behaviours of the original, so copies start without them.
std::unique_ptr<Element> Button::Clone() const {
  auto copy = std::make_unique<Button>();
  CopyImageTo(*copy);
  copy->enabled = enabled;
  return copy;
}

void Button::DescribeState(platform::Json& state) const {
  Image::DescribeState(state);
  state["enabled"] = enabled;
}

Slider::Slider() : Element(ElementKind::Slider) { SetTakesClicks(true); }

// A minimum above the maximum pulls the maximum along, since the clamp in Apply needs them in
// order. From 0 to 10 with value 4, a minimum of 12 makes all three 12, and the handlers hear of
// the new value.
void Slider::SetMinimum(float v) {
  Change(minimum, v);
  if (maximum < minimum) maximum = minimum;
  Apply(value);
}

// The mirror case: a maximum below the minimum pulls the minimum down with it.
void Slider::SetMaximum(float v) {
  Change(maximum, v);
  if (minimum > maximum) minimum = maximum;
  Apply(value);
}

void Slider::SetValue(float v) { Apply(v); }

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers = whole;
  // Turning whole numbers on rounds the present value at once, which may run the handlers.
  Apply(value);
}

void Slider::Apply(float v) {
  v = std::clamp(v, minimum, maximum);
  // Rounding can leave the range, so the result is held to the whole numbers inside it: with a
  // maximum of 3.7, 3.6 rounds to 4 and comes back to 3.
  if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(minimum), std::floor(maximum));
  // An unchanged value ends here, so handlers run only on real changes, and a handler that sets
  // the same value again does not loop.
  if (v == value) return;
  value = v;
  Changed();
  // Runs over a copy, because a handler may add handlers while the loop is going.
  auto current = handlers;
  for (auto& handler : current) handler(value);
}

std::unique_ptr<Element> Slider::Clone() const {
  auto copy = std::make_unique<Slider>();
  CopyBaseTo(*copy);
  // Fields are set directly, not through the setters, which would clamp the value against a range
  // not yet copied. Handlers stay behind, as with a button.
  copy->minimum = minimum;
  copy->maximum = maximum;
  copy->value = value;
  copy->wholeNumbers = wholeNumbers;
  return copy;
}

void Slider::DescribeState(platform::Json& state) const {
  Element::DescribeState(state);
  state["value"] = Num(value);
  state["min"] = Num(minimum);
  state["max"] = Num(maximum);
}

Toggle::Toggle() : Image(ElementKind::Toggle) { SetTakesClicks(true); }

void Toggle::SetOn(bool value) {
  // Handlers hear only of a real change, so two toggles that set each other come to rest.
  if (value == on) return;
  on = value;
  Changed();
  auto current = handlers;
  for (auto& handler : current) handler(on);
}

std::unique_ptr<Element> Toggle::Clone() const {
  auto copy = std::make_unique<Toggle>();
  CopyImageTo(*copy);
  copy->on = on;
  return copy;
}

void Toggle::DescribeState(platform::Json& state) const {
  Image::DescribeState(state);
  state["on"] = on;
}

InputField::InputField() : Element(ElementKind::Input) { SetTakesClicks(true); }

void InputField::SetText(std::string value) {
  // A limit of 0 or less means no limit. The cut comes before the comparison, so typing "abcd"
  // into a full field of "abc" with limit 3 changes nothing and calls no handler.
  if (characterLimit > 0) value = FirstCodePoints(value, characterLimit);
  if (value == text) return;
  text = std::move(value);
  Changed();
  auto current = handlers;
  for (auto& handler : current) handler(text);
}

std::unique_ptr<Element> InputField::Clone() const {
  auto copy = std::make_unique<InputField>();
  CopyBaseTo(*copy);
  copy->text = text;
  copy->placeholder = placeholder;
  copy->font = font;
  copy->fontSize = fontSize;
  copy->color = color;
  copy->characterLimit = characterLimit;
  return copy;
}

void InputField::DescribeState(platform::Json& state) const {
  Element::DescribeState(state);
  state["text"] = text;
  state["font"] = PathOrNull(font);
  state["color"] = ColorJson(color);
  if (typingFocus) state["focused"] = true;
}

// ---------------------------------------------------------------------------------------------
// ScrollList

ScrollList::ScrollList() : Element(ElementKind::List) {}

// The template is kept apart from the children, so it is neither laid out nor counted as a row. A
// new one affects only rows added later.
void ScrollList::SetTemplate(std::unique_ptr<Element> value) { rowTemplate = std::move(value); }

Element& ScrollList::AddRow() {
  // Without a template the row is an empty group for the caller to fill.
  Element& row = AddChild(rowTemplate ? rowTemplate->Clone() : std::make_unique<Group>());
  // Laid out before the hook runs, so the hook sees the row in its place.
  LayRows();
  if (rowHook) rowHook(row);
  return row;
}

void ScrollList::ClearRows() {
  // Rows added after clearing start from the top again.
  scrollOffset = 0;
  Scene* scene = OwnerScene();
  // The loop ends only because each pass takes the last row out of the children, so DestroyElement
  // has to remove it at once, not later.
  while (!Children().empty()) {
    Element& row = *Children().back();
    // Behaviours and tweens on the rows go with them.
    if (scene) scene->DestroyElement(row);
    else DetachChild(row);
  }
}

void ScrollList::ScrollBy(float delta) {
  float content = 0;
  for (const auto& row : Children()) content += row->Size().y + rowSpacing;
  // The sum counts a gap after the last row too, so one is taken off. Five rows of 40 with gaps of
  // 10 in a list 100 high give 250 - 10 - 100 = 140 to scroll. Rows that fit, or no rows, give 0.
  float reach = std::max(0.0f, content - rowSpacing - Size().y);
  scrollOffset = std::clamp(scrollOffset + delta, 0.0f, reach);
  LayRows();
}

void ScrollList::LayRows() {
  // Positions are centres measured from the list's centre, with y upwards. In a list 100 high,
  // rows of 40 with gaps of 10 lie at 30 and -20; a scroll offset of 20 lifts them to 50 and 0.
  float top = Size().y / 2 + scrollOffset;
  for (const auto& row : Children()) {
    float height = row->Size().y;
    row->SetY(top - height / 2);
    top -= height + rowSpacing;
  }
}

std::unique_ptr<Element> ScrollList::Clone() const {
  auto copy = std::make_unique<ScrollList>();
  // This copies the rows with their positions, which match the offset copied below, so no new
  // layout is needed. The row hook is not passed on.
  CopyBaseTo(*copy);
  if (rowTemplate) copy->rowTemplate = rowTemplate->Clone();
  copy->rowSpacing = rowSpacing;
  copy->scrollOffset = scrollOffset;
  return copy;
}

}  // namespace engine
