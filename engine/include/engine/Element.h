#pragma once
// The screen vocabulary: one element tree per scene, in 720 x 1280 layout units with the origin
// at the centre and y pointing up. Children are positioned relative to their parent's centre
// and drawn after it, later siblings in front. Every change that can show on screen tells the
// scene that holds the element (Scene::TakePictureChange), so that an unchanged screen is not
// drawn again; changes inside a hidden subtree show nothing and tell nobody.
//
//   Element        base: id, name, activity, opacity, position, size, rotation, children
//   Group          UI group: its opacity and activity apply to everything inside
//   Image          a picture by resource path, tinted by a colour
//   Text           a label: text, font by resource path, size, colour, alignment
//   Button         an image that runs press handlers while enabled
//   Slider         minimum, maximum, value, whole steps, change handlers
//   Toggle         on/off with change handlers
//   InputField     user-typed text (Polish letters included)
//   ScrollList     rows that are copies of a template
//   Cover          takes clicks and does nothing, so that what lies under it cannot be pressed
//   ScreenElement  can only be shown, hidden or moved
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/JsonFwd.h"

namespace engine {

class Scene;

struct Vec2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vec2&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;  // 0 to 1
  bool operator==(const Color&) const = default;
};

enum class ElementKind { Group, Image, Text, Button, Slider, Toggle, Input, List, Cover, Screen };

// The kind's name in layout files and in the console's element state.
std::string_view KindName(ElementKind kind);

class Element;
// The first element with that id in the subtree (itself included), without looking into the
// rows of lists, whose ids repeat; null when there is none.
Element* FindById(Element& top, std::string_view id);

class Element {
 public:
  explicit Element(ElementKind kind);
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  ElementKind Kind() const { return kind; }

  const std::string& Id() const { return id; }
  void SetId(std::string value) { id = std::move(value); }
  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  // The element's own flag; Visible() is true when it and all its ancestors are active.
  bool IsActive() const { return active; }
  // An activation that shows the element tells the behaviours it shows (OnActivate).
  void SetActive(bool value);
  bool IsVisible() const;

  // Own opacity; the effective one multiplies in the groups and parents above.
  float Alpha() const { return alpha; }
  void SetAlpha(float value) { Change(alpha, value); }
  float EffectiveAlpha() const;

  Vec2 Position() const { return position; }
  void SetPosition(Vec2 value) { Change(position, value); }
  void SetX(float x) { Change(position.x, x); }
  void SetY(float y) { Change(position.y, y); }
  // Centre in layout units relative to the scene's root centre.
  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 world);

  Vec2 Size() const { return size; }
  void SetSize(Vec2 value) { Change(size, value); }

  float Rotation() const { return rotation; }  // degrees, counter-clockwise
  void SetRotation(float degrees) { Change(rotation, degrees); }

  // Whether a click on this element stops here (buttons, covers, anything the layout marks).
  bool TakesClicks() const { return takesClicks; }
  void SetTakesClicks(bool value) { takesClicks = value; }

  // Held down by the pointer or by a key that clicked it (the app keeps the mark on buttons and
  // toggles); drawn pressed.
  bool IsHeld() const { return held; }
  void SetHeld(bool value) { Change(held, value); }

  // The keys that click this element while a click would reach it (engine/Keys.h names them).
  const std::vector<std::string>& Keys() const { return keys; }
  void SetKeys(std::vector<std::string> names) { keys = std::move(names); }

  Element* Parent() const { return parent; }
  const std::vector<std::unique_ptr<Element>>& Children() const { return children; }
  Element& AddChild(std::unique_ptr<Element> child);
  std::unique_ptr<Element> DetachChild(Element& child);
  // Last among its siblings, so it is drawn in front of them.
  void MoveToFront();

  // The scene whose tree holds this element; null while detached.
  Scene* OwnerScene() const;

  // A deep copy (rows of a scrolling list); behaviours are not copied.
  virtual std::unique_ptr<Element> Clone() const;
  // The console's element state: id, name, kind, active, visible, alpha, x, y, w, h and the
  // kind's own keys; children are added by the caller.
  virtual void DescribeState(platform::Json& state) const;

  // A token that outlives the element and tells whether it still exists (engine::WeakRef).
  std::weak_ptr<const bool> AliveToken() const { return alive; }

 protected:
  void CopyBaseTo(Element& copy) const;
  // Sets a field that is drawn; a new value marks the picture as changed.
  template <class T>
  void Change(T& field, std::type_identity_t<T> value) {
    if (field == value) return;
    field = std::move(value);
    Changed();
  }
  // Marks the picture of the element's scene as changed, unless the element is hidden.
  void Changed() const { MarkChangedFrom(this); }

 private:
  friend class Scene;
  static void MarkChangedFrom(const Element* element);
  ElementKind kind;
  std::string id;
  std::string name;
  bool active = true;
  float alpha = 1;
  Vec2 position;
  Vec2 size{100, 100};
  float rotation = 0;
  bool takesClicks = false;
  bool held = false;
  std::vector<std::string> keys;
  Element* parent = nullptr;
  Scene* scene = nullptr;  // set on the root by its scene
  std::vector<std::unique_ptr<Element>> children;
  std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};

class Group : public Element {
 public:
  Group() : Element(ElementKind::Group) {}
  std::unique_ptr<Element> Clone() const override;
};

class ScreenElement : public Element {
 public:
  ScreenElement() : Element(ElementKind::Screen) {}
  std::unique_ptr<Element> Clone() const override;
};

class Cover : public Element {
 public:
  Cover();
  std::unique_ptr<Element> Clone() const override;
  // A platform's own full-screen view (an advertisement), or a panel of the app's own that holds
  // the game: while it is up at the top of the overlay or of the scene on screen, the app stands
  // still (App::Paused). A layout sets it with "stopsApp".
  void SetStopsApp(bool stops) { stopsApp = stops; }
  bool StopsApp() const { return stopsApp; }

 private:
  bool stopsApp = false;
};

class Image : public Element {
 public:
  Image() : Image(ElementKind::Image) {}

  const std::string& Picture() const { return picture; }
  void SetPicture(std::string resourcePath) { Change(picture, std::move(resourcePath)); }
  Color Tint() const { return color; }
  void SetColor(Color value) { Change(color, value); }

  std::unique_ptr<Element> Clone() const override;
  void DescribeState(platform::Json& state) const override;

 protected:
  explicit Image(ElementKind kind) : Element(kind) {}
  void CopyImageTo(Image& copy) const;

 private:
  std::string picture;
  Color color;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Measures text with the real font, in the window and headless alike.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width in layout units of one line of text at the font's size.
  virtual float Width(const std::string& fontPath, int size, const std::string& text) = 0;
};

class Text : public Element {
 public:
  Text() : Element(ElementKind::Text) {}

  const std::string& Content() const { return text; }
  void SetText(std::string value) { Change(text, std::move(value)); }
  const std::string& Font() const { return font; }
  void SetFont(std::string resourcePath) { Change(font, std::move(resourcePath)); }
  int FontSize() const { return fontSize; }
  void SetFontSize(int value) { Change(fontSize, value); }
  // The label shrinks its font down to this size so that its text fits its rectangle.
  int MinFontSize() const { return minFontSize; }
  void SetMinFontSize(int value) { Change(minFontSize, value); }
  Color Tint() const { return color; }
  void SetColor(Color value) { Change(color, value); }
  HAlign HorizontalAlign() const { return hAlign; }
  VAlign VerticalAlign() const { return vAlign; }
  void SetAlign(HAlign h, VAlign v) {
    Change(hAlign, h);
    Change(vAlign, v);
  }
  bool Wraps() const { return wrap; }
  void SetWrap(bool value) { Change(wrap, value); }
  // A line that overflows the label even at its smallest size is cut and ends in "…" (a name
  // from outside, of any length, on one line).
  bool Ellipsis() const { return ellipsis; }
  void SetEllipsis(bool value) { Change(ellipsis, value); }

  // The width the text needs on one line at the label's font size, measured with the font.
  float PreferredWidth() const;

  static void SetMeasurer(TextMeasurer* measurer);

  std::unique_ptr<Element> Clone() const override;
  void DescribeState(platform::Json& state) const override;

 private:
  std::string text;
  std::string font;
  int fontSize = 32;
  int minFontSize = 0;
  Color color{0, 0, 0, 1};
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = true;
  bool ellipsis = false;
};

class Button : public Image {
 public:
  using PressHandler = std::function<void()>;
  Button();

  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool value) { Change(enabled, value); }
  void AddPressHandler(PressHandler handler) { handlers.push_back(std::move(handler)); }
  // Runs the press handlers when enabled; a disabled button ignores the press.
  void Press();

  std::unique_ptr<Element> Clone() const override;
  void DescribeState(platform::Json& state) const override;

 private:
  bool enabled = true;
  std::vector<PressHandler> handlers;
};

class Slider : public Element {
 public:
  using ChangeHandler = std::function<void(float)>;
  Slider();

  float Minimum() const { return minimum; }
  float Maximum() const { return maximum; }
  float Value() const { return value; }
  bool WholeNumbers() const { return wholeNumbers; }
  // Each setter clamps (and rounds when whole) the value, and runs the change handlers when
  // the value changed.
  void SetMinimum(float v);
  void SetMaximum(float v);
  void SetValue(float v);
  void SetWholeNumbers(bool whole);
  void AddChangeHandler(ChangeHandler handler) { handlers.push_back(std::move(handler)); }

  std::unique_ptr<Element> Clone() const override;
  void DescribeState(platform::Json& state) const override;

 private:
  void Apply(float v);
  float minimum = 0, maximum = 1, value = 0;
  bool wholeNumbers = false;
  std::vector<ChangeHandler> handlers;
};

class Toggle : public Image {
 public:
  using ChangeHandler = std::function<void(bool)>;
  Toggle();

  bool IsOn() const { return on; }
  // Runs the change handlers when the state changed.
  void SetOn(bool value);
  // Sets the state without running the handlers (the layout's initial state).
  void SetOnSilently(bool value) { Change(on, value); }
  void AddChangeHandler(ChangeHandler handler) { handlers.push_back(std::move(handler)); }

  std::unique_ptr<Element> Clone() const override;
  void DescribeState(platform::Json& state) const override;

 private:
  bool on = false;
  std::vector<ChangeHandler> handlers;
};

class InputField : public Element {
 public:
  using ChangeHandler = std::function<void(const std::string&)>;
  InputField();

  const std::string& Content() const { return text; }
  // Replaces the text (as the user typing would) and runs the change handlers.
  void SetText(std::string value);
  const std::string& Placeholder() const { return placeholder; }
  void SetPlaceholder(std::string value) { Change(placeholder, std::move(value)); }
  const std::string& Font() const { return font; }
  void SetFont(std::string resourcePath) { Change(font, std::move(resourcePath)); }
  int FontSize() const { return fontSize; }
  void SetFontSize(int value) { Change(fontSize, value); }
  Color Tint() const { return color; }
  void SetColor(Color value) { Change(color, value); }
  // Where the typing goes (the app keeps the mark); drawn framed, with a caret after the text.
  bool HasTypingFocus() const { return typingFocus; }
  void SetTypingFocus(bool value) { Change(typingFocus, value); }
  int CharacterLimit() const { return characterLimit; }  // 0: none; counted in code points
  void SetCharacterLimit(int value) { characterLimit = value; }
  void AddChangeHandler(ChangeHandler handler) { handlers.push_back(std::move(handler)); }

  std::unique_ptr<Element> Clone() const override;
  void DescribeState(platform::Json& state) const override;

 private:
  std::string text;
  std::string placeholder;
  std::string font;
  int fontSize = 32;
  Color color{0, 0, 0, 1};
  bool typingFocus = false;
  int characterLimit = 0;
  std::vector<ChangeHandler> handlers;
};

// Rows are deep copies of the template (which stays hidden), or the list's own children in the
// layout, stacked downwards from the top.
class ScrollList : public Element {
 public:
  ScrollList();

  void SetTemplate(std::unique_ptr<Element> rowTemplate);
  const Element* Template() const { return rowTemplate.get(); }
  // Runs on every new row once it is placed (the layout's behaviours on the template).
  using RowHook = std::function<void(Element& row)>;
  void SetRowHook(RowHook hook) { rowHook = std::move(hook); }
  Element& AddRow();
  // Removes every row with the behaviours and tweens on it.
  void ClearRows();
  std::size_t RowCount() const { return Children().size(); }
  float RowSpacing() const { return rowSpacing; }
  void SetRowSpacing(float value) { rowSpacing = value; }
  float ScrollOffset() const { return scrollOffset; }
  void ScrollBy(float delta);
  // Stacks the rows downwards from the top at the scroll offset (rows a layout gives as the
  // list's children are laid so when the scene is made).
  void LayRows();

  std::unique_ptr<Element> Clone() const override;

 private:
  std::unique_ptr<Element> rowTemplate;
  RowHook rowHook;
  float rowSpacing = 0;
  float scrollOffset = 0;
};

}  // namespace engine
