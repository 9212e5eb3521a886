// Elements: the tree, visibility and opacity through ancestors, positions, the controls' rules
// (clamping, rounding, handlers, limits), copies, and the console's element state.
#include <gtest/gtest.h>

#include "engine/Element.h"
#include "engine/Scene.h"
#include "platform/Json.h"

namespace {

using namespace engine;
using platform::Json;

// AddChild takes ownership and hands back a plain Element reference. The static_cast holds because
// the object was made as a T in the same expression. The result stays usable only as long as the
// parent keeps the child.
template <class T>
T& Add(Element& parent, const std::string& id, Vec2 position = {}) {
  auto& child = static_cast<T&>(parent.AddChild(std::make_unique<T>()));
  child.SetId(id);
  child.SetPosition(position);
  return child;
}

// EffectiveAlpha multiplies an element's own alpha with those of its ancestors: 0.5 for the image
// times 0.5 for the group gives 0.25, with the root left at its default.
TEST(Element, VisibilityAndOpacityComeThroughEveryAncestor) {
  Group root;
  auto& group = Add<Group>(root, "group");
  auto& image = Add<Image>(group, "image");
  group.SetAlpha(0.5f);
  image.SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(image.EffectiveAlpha(), 0.25f);
  EXPECT_TRUE(image.IsVisible());
  // Switching off the root leaves the image's own flag alone. IsActive answers for that flag,
  // while IsVisible needs the whole chain of ancestors to be active.
  root.SetActive(false);
  EXPECT_TRUE(image.IsActive());
  EXPECT_FALSE(image.IsVisible());
}

// World positions add up along the chain: 100 + 10 = 110 and -50 + 20 = -30. SetWorldPosition goes
// the other way and stores the offset from the parent, so world (0, 0) under a group at (100, -50)
// becomes local (-100, 50).
TEST(Element, PositionsAreRelativeToTheParentsCentre) {
  Group root;
  auto& group = Add<Group>(root, "group", {100, -50});
  auto& image = Add<Image>(group, "image", {10, 20});
  EXPECT_FLOAT_EQ(image.WorldPosition().x, 110);
  EXPECT_FLOAT_EQ(image.WorldPosition().y, -30);
  image.SetWorldPosition({0, 0});
  EXPECT_FLOAT_EQ(image.Position().x, -100);
  EXPECT_FLOAT_EQ(image.Position().y, 50);
}

// The order of Children() is the sibling order, with the front-most last. Moving "a" turns "abc"
// into "bca", so the others must keep their order between themselves.
TEST(Element, MoveToFrontPutsItLastAmongItsSiblings) {
  Group root;
  auto& a = Add<Image>(root, "a");
  Add<Image>(root, "b");
  Add<Image>(root, "c");
  a.MoveToFront();
  std::string order;
  for (const auto& child : root.Children()) order += child->Id();
  EXPECT_EQ(order, "bca");
}

// The returned owner keeps the image alive after it leaves the tree. Both back pointers have to be
// cleared, or the loose element would still point at a scene that may be gone before it.
TEST(Element, ADetachedChildForgetsItsParentAndScene) {
  Scene scene("s", 0);
  auto& image = Add<Image>(scene.Root(), "image");
  EXPECT_EQ(image.OwnerScene(), &scene);
  auto detached = scene.Root().DetachChild(image);
  EXPECT_EQ(detached->Parent(), nullptr);
  EXPECT_EQ(detached->OwnerScene(), nullptr);
}

// A value asked of a slider limited to 1..10, and the value it should then hold. The name is
// printed when a case fails.
struct SliderCase {
  const char* name;
  bool whole;
  float asked;
  float expected;
};

// The limits are 1 to 10, so -3 ends at 1 and 99 at 10. Whole numbers go to the nearest, 3.6 to 4
// and 3.4 to 3, and rounding must not escape the limits: 10.7 would round to 11 but ends at 10.
TEST(Slider, ValuesAreClampedAndRoundedWhenWhole) {
  const SliderCase cases[] = {
      {"inside", false, 2.5f, 2.5f},   {"below", false, -3, 1},         {"above", false, 99, 10},
      {"whole rounds up", true, 3.6f, 4}, {"whole rounds down", true, 3.4f, 3}, {"whole above", true, 10.7f, 10},
  };
  for (const auto& c : cases) {
    // A fresh slider for each case, so that no value or whole-number setting carries over from the
    // one before.
    Slider slider;
    slider.SetMaximum(10);
    slider.SetMinimum(1);
    slider.SetWholeNumbers(c.whole);
    slider.SetValue(c.asked);
    EXPECT_FLOAT_EQ(slider.Value(), c.expected) << c.name;
  }
}

// The second SetValue(5) finds the value already there and stays quiet. Lowering the maximum to 3
// forces the value from 5 to 3, which counts as a change like any other, so the handler sees 5 and
// then 3.
TEST(Slider, HandlersRunOnlyWhenTheValueChanges) {
  Slider slider;
  slider.SetMaximum(10);
  std::vector<float> seen;
  slider.AddChangeHandler([&](float v) { seen.push_back(v); });
  slider.SetValue(5);
  slider.SetValue(5);
  slider.SetMaximum(3);  // pulls the value down with it
  EXPECT_EQ(seen, (std::vector<float>{5, 3}));
}

// The silent set stores true without telling anyone, so SetOn(true) then finds nothing to change.
// Only the step to false is reported; had the silent set not been stored, the list would hold true
// as well.
TEST(Toggle, HandlersRunOnChangesButNotOnSilentSets) {
  Toggle toggle;
  std::vector<bool> seen;
  toggle.AddChangeHandler([&](bool on) { seen.push_back(on); });
  toggle.SetOnSilently(true);
  toggle.SetOn(true);
  toggle.SetOn(false);
  EXPECT_EQ(seen, (std::vector<bool>{false}));
}

// The handler stays attached while the button is disabled; Press itself does nothing then. The
// count therefore stops at the one press made before SetEnabled(false).
TEST(Button, ADisabledButtonIgnoresPresses) {
  Button button;
  int presses = 0;
  button.AddPressHandler([&] { ++presses; });
  button.Press();
  button.SetEnabled(false);
  button.Press();
  EXPECT_EQ(presses, 1);
}

// "źdźbł" is five letters but eight bytes in UTF-8, so a limit counted in bytes would cut the word
// too early, even in the middle of a letter. The second text is cut to the same five letters,
// which equals the present content, so the handler runs once in all.
TEST(InputField, TheLimitCountsPolishLettersAsOneEach) {
  InputField input;
  input.SetCharacterLimit(5);
  std::vector<std::string> seen;
  input.AddChangeHandler([&](const std::string& t) { seen.push_back(t); });
  input.SetText("źdźbło trawy");
  EXPECT_EQ(input.Content(), "źdźbł");
  input.SetText("źdźbło");
  EXPECT_EQ(seen, (std::vector<std::string>{"źdźbł"}));
}

TEST(Element, ACopyIsDeepButTakesNoHandlers) {
  Group original;
  original.SetId("row");
  auto& button = Add<Button>(original, "go", {3, 4});
  button.SetPicture("game/go");
  int presses = 0;
  button.AddPressHandler([&] { ++presses; });
  auto copy = original.Clone();
  ASSERT_EQ(copy->Children().size(), 1u);
  // A dynamic_cast to a reference throws when the type is wrong, so the test also fails if the
  // child came back as some other kind than a button.
  auto& copied = dynamic_cast<Button&>(*copy->Children()[0]);
  EXPECT_EQ(copied.Id(), "go");
  EXPECT_EQ(copied.Picture(), "game/go");
  EXPECT_EQ(copied.Position().y, 4);
  // The copied child must point at the copied group. A parent pointer taken over from the original
  // would tie the two trees together.
  EXPECT_EQ(copied.Parent(), copy.get());
  // The handler counts into a local of this test, so a count still at 0 after the press shows that
  // it did not come along with the copy.
  copied.Press();
  EXPECT_EQ(presses, 0);
}

// Every kind copies its own state: the copy reads on the console as the original does, and
// keeps the parts the console does not show (placeholder, limits, alignment, rows' template).
TEST(Element, EveryKindCopiesItsOwnState) {
  // One kind of element: make builds an original with its state set, and keepsTheRest looks at the
  // copy for what DescribeState leaves out. The kind is also the word expected under "kind" in
  // that state.
  struct CopyCase {
    const char* kind;
    std::function<std::unique_ptr<Element>()> make;
    std::function<bool(const Element& copy)> keepsTheRest;
  };
  // For the kinds where everything set here already shows in the compared states.
  const auto nothingElse = [](const Element&) { return true; };
  const CopyCase cases[] = {
      {"group", [] { return std::make_unique<Group>(); }, nothingElse},
      {"element", [] { return std::make_unique<ScreenElement>(); }, nothingElse},
      {"cover", [] { return std::make_unique<Cover>(); }, nothingElse},
      {"image",
       [] {
         auto image = std::make_unique<Image>();
         image->SetPicture("game/cloud");
         image->SetColor({0.2f, 0.4f, 0.6f, 0.8f});
         return image;
       },
       nothingElse},
      {"text",
       [] {
         auto text = std::make_unique<Text>();
         text->SetText("Żółw");
         text->SetFont("fonts/hand/lobster");
         text->SetFontSize(50);
         text->SetMinFontSize(20);
         text->SetAlign(HAlign::Left, VAlign::Bottom);
         text->SetWrap(false);
         text->SetEllipsis(true);
         text->SetColor({1, 1, 0, 1});
         return text;
       },
       [](const Element& e) {
         // The cast throws if the copy is not a Text, so a clone that lost its real type fails
         // here too.
         auto& t = dynamic_cast<const Text&>(e);
         return t.FontSize() == 50 && t.MinFontSize() == 20 && t.HorizontalAlign() == HAlign::Left &&
                t.VerticalAlign() == VAlign::Bottom && !t.Wraps() && t.Ellipsis();
       }},
      {"button",
       [] {
         auto button = std::make_unique<Button>();
         button->SetPicture("game/btn_red");
         button->SetEnabled(false);
         return button;
       },
       nothingElse},
      {"slider",
       [] {
         auto slider = std::make_unique<Slider>();
         // The limits come before the value because SetValue clamps to the limits in force when it
         // is called.
         slider->SetMaximum(10);
         slider->SetMinimum(2);
         slider->SetWholeNumbers(true);
         slider->SetValue(7);
         return slider;
       },
       [](const Element& e) { return dynamic_cast<const Slider&>(e).WholeNumbers(); }},
      {"toggle",
       [] {
         auto toggle = std::make_unique<Toggle>();
         toggle->SetPicture("menu/toggle");
         toggle->SetOnSilently(true);
         return toggle;
       },
       nothingElse},
      {"input",
       [] {
         auto input = std::make_unique<InputField>();
         // Five letters fit within twelve, so the text alone would not show a lost limit; the
         // check below asks for the limit itself.
         input->SetCharacterLimit(12);
         input->SetText("Łucja");
         input->SetPlaceholder("Twoje imię");
         input->SetFont("fonts/hand/lobster");
         input->SetFontSize(40);
         return input;
       },
       [](const Element& e) {
         auto& i = dynamic_cast<const InputField&>(e);
         return i.CharacterLimit() == 12 && i.Placeholder() == "Twoje imię" && i.FontSize() == 40;
       }},
      {"list",
       [] {
         auto list = std::make_unique<ScrollList>();
         auto row = std::make_unique<Text>();
         row->SetText("wiersz");
         // The list owns its template, which is not among its children, so a copy that only walked
         // the children would lose it.
         list->SetTemplate(std::move(row));
         list->SetRowSpacing(90);
         return list;
       },
       [](const Element& e) {
         auto& l = dynamic_cast<const ScrollList&>(e);
         // The template is tested for null before it is dereferenced, so a copy without one gives
         // a failed case and not a crash.
         return l.RowSpacing() == 90 && l.Template() &&
                dynamic_cast<const Text&>(*l.Template()).Content() == "wiersz";
       }},
  };
  // The fields common to all kinds get values of their own here, so that one left out by Clone
  // shows up as a difference between the two states.
  for (const auto& c : cases) {
    auto original = c.make();
    original->SetId("x");
    original->SetName("7");
    original->SetPosition({3, -4});
    original->SetAlpha(0.25f);
    original->SetActive(false);
    auto copy = original->Clone();
    Json before = Json::object(), after = Json::object();
    original->DescribeState(before);
    copy->DescribeState(after);
    EXPECT_EQ(after, before) << c.kind;
    // Equal states alone would also pass if both carried the same wrong kind, so the word itself
    // is checked as well.
    EXPECT_EQ(after["kind"], c.kind);
    EXPECT_TRUE(c.keepsTheRest(*copy)) << c.kind;
  }
}

// Four letters at half of 40 each give 80. Counted in bytes the word would be seven long and come
// out at 140, so the estimate has to go by letters.
TEST(Text, PreferredWidthWithoutAMeasurerIsHalfTheSizePerLetter) {
  Text text;
  text.SetFontSize(40);
  text.SetText("Łódź");
  EXPECT_FLOAT_EQ(text.PreferredWidth(), 80);
}

// ---------------------------------------------------------------------------------------------
// The console's element state

struct StateCase {
  // Also the value expected under "kind".
  const char* name;
  std::function<std::unique_ptr<Element>()> make;
  std::vector<std::string> keys;  // beyond the common ones
};

// Each kind is described as freshly made, so its keys must be present even when nothing has been
// set. A text, for example, has the ten common keys and three of its own, thirteen in all.
TEST(ElementState, EachKindAddsItsOwnKeys) {
  const std::vector<std::string> common = {"id", "name", "kind", "active", "visible", "alpha", "x", "y", "w", "h"};
  const StateCase cases[] = {
      {"group", [] { return std::make_unique<Group>(); }, {}},
      {"image", [] { return std::make_unique<Image>(); }, {"picture", "color"}},
      {"text", [] { return std::make_unique<Text>(); }, {"text", "font", "color"}},
      {"button", [] { return std::make_unique<Button>(); }, {"picture", "color", "enabled"}},
      {"slider", [] { return std::make_unique<Slider>(); }, {"value", "min", "max"}},
      {"toggle", [] { return std::make_unique<Toggle>(); }, {"picture", "color", "on"}},
      {"input", [] { return std::make_unique<InputField>(); }, {"text", "font", "color"}},
      {"list", [] { return std::make_unique<ScrollList>(); }, {}},
      {"cover", [] { return std::make_unique<Cover>(); }, {}},
      {"element", [] { return std::make_unique<ScreenElement>(); }, {}},
  };
  for (const auto& c : cases) {
    Json state = Json::object();
    c.make()->DescribeState(state);
    std::vector<std::string> expected = common;
    expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    // The equal count together with the presence of each expected key proves the exact set: a key
    // too many fails here, a missing one below.
    EXPECT_EQ(state.size(), expected.size()) << c.name << ": " << state.dump();
    for (const auto& key : expected) EXPECT_TRUE(state.contains(key)) << c.name << " lacks " << key;
    EXPECT_EQ(state["kind"], c.name);
  }
}

// The state mixes own and inherited values: "active" is the image's own flag, while "visible" and
// "alpha" come through the root, which is inactive and at half opacity.
TEST(ElementState, ReadsAsTheConsoleShowsIt) {
  Group root;
  root.SetAlpha(0.5f);
  root.SetActive(false);
  auto& image = Add<Image>(root, "picture", {0.1f, -2});
  image.SetName("7");
  image.SetColor({1, 0.5f, 0, 1});
  Json state = Json::object();
  image.DescribeState(state);
  EXPECT_EQ(state["name"], "7");
  EXPECT_EQ(state["active"], true);
  EXPECT_EQ(state["visible"], false);
  EXPECT_EQ(state["alpha"], 0.5);
  // The float 0.1f widened to a double is about 0.1000000015, which does not equal 0.1. The
  // comparison holds only because the number is written by its shortest decimal form.
  EXPECT_EQ(state["x"], 0.1) << "floats read as their shortest decimals";
  // The key stays in the state with a null value when no picture is set, so readers can count on
  // finding it.
  EXPECT_EQ(state["picture"], nullptr);
  EXPECT_EQ(state["color"], Json({1.0, 0.5, 0.0, 1.0}));
}

}  // namespace
