// Clicks: which element takes a click (front-most, covers, inactive elements, disabled buttons,
// rows inside their list, the overlay first) and what each kind does with it, including focus
// and typing into an input field, drags and the wheel.
#include <gtest/gtest.h>

#include "EngineTesting.h"

namespace {

using namespace engine;
using engine_testing::Journal;
using engine_testing::Json;
using Words = std::vector<std::string>;

// A rect gives the centre, relative to the parent's centre, and then the width and height: "front"
// at [50, 0, 200, 200] reaches from -50 to 150 across. Later siblings lie in front of earlier
// ones, so the order of the entries matters, as with "shield" after "covered".
const char* layout = R"([
  {"id": "back", "kind": "button", "rect": [0, 0, 200, 200], "behaviours": [{"class": "Clicker"}]},
  {"id": "front", "kind": "button", "rect": [50, 0, 200, 200], "behaviours": [{"class": "Clicker"}]},
  {"id": "glass", "kind": "image", "rect": [0, 0, 100, 100]},
  {"id": "under", "kind": "button", "rect": [0, 300, 100, 100], "behaviours": [{"class": "Clicker"}]},
  {"id": "panel", "kind": "group", "active": false, "rect": [0, 300, 200, 200],
   "children": [{"id": "hidden", "kind": "button", "behaviours": [{"class": "Clicker"}]}]},
  {"id": "covered", "kind": "button", "rect": [0, -300, 100, 100], "behaviours": [{"class": "Clicker"}]},
  {"id": "shield", "kind": "cover", "rect": [0, -300, 300, 100]},
  {"id": "off", "kind": "button", "enabled": false, "rect": [300, 0, 100, 100], "behaviours": [{"class": "Clicker"}]},
  {"id": "marked", "kind": "group", "clicks": true, "rect": [-300, 0, 100, 100]},
  {"id": "parent", "kind": "group", "rect": [-300, 400, 10, 10],
   "children": [{"id": "outside", "kind": "button", "rect": [0, 100, 50, 50], "behaviours": [{"class": "Clicker"}]}]},
  {"id": "rows", "kind": "list", "rect": [0, -500, 200, 100],
   "template": {"id": "row", "kind": "button", "rect": [0, 0, 200, 100]}},
  {"id": "volume", "kind": "slider", "rect": [0, 600, 200, 20], "min": 0, "max": 10, "whole": true},
  {"id": "sound", "kind": "toggle", "rect": [300, 600, 50, 50]},
  {"id": "login", "kind": "input", "rect": [-300, -600, 100, 50], "limit": 8},
  {"id": "name", "kind": "input", "rect": [300, -600, 100, 50]}
])";

class HitTest : public engine_testing::AppTest {
 protected:
  // The app is started here because the tests look up elements and click at once, before running
  // any frame.
  void SetUp() override {
    AppTest::SetUp();
    MakeApp({{"board", Json::parse(layout)}});
    app->Start();
  }
  // Gives a point that nothing takes a readable name, so that it can stand in the table like any
  // other result.
  std::string IdAt(Vec2 point) {
    Element* hit = app->HitTest(point);
    return hit ? hit->Id() : "(nothing)";
  }
  // The checked cast throws when the layout gives the id another kind than the test expects.
  template <class T>
  T& Get(const std::string& id) {
    return dynamic_cast<T&>(*app->ActiveScene().Find(id));
  }
};

struct HitCase {
  const char* name;
  Vec2 point;
  const char* expected;
};

// "back" reaches from -100 to 100 and "front" from -50 to 150, so x = 100 lies in both and goes to
// the later one, while -90 lies only in "back". At (0, 40) the image is on top, but it takes no
// clicks and the search goes on to what is behind it.
TEST_F(HitTest, AClickGoesToTheFrontMostActiveElementThatTakesClicks) {
  const HitCase cases[] = {
      {"the later sibling is in front", {100, 0}, "front"},
      {"the earlier one where the later does not reach", {-90, 0}, "back"},
      {"an image without clicks lets it through", {0, 40}, "front"},
      {"an inactive panel takes nothing", {0, 300}, "under"},
      {"a cover stops the click", {0, -300}, "shield"},
      {"a disabled button still takes it", {300, 0}, "off"},
      {"an element the layout marks", {-300, 0}, "marked"},
      {"a child outside its parent's rectangle", {-300, 500}, "outside"},
      {"the edge belongs to the element", {150, 0}, "front"},
      {"just past the edge", {151, 0}, "(nothing)"},
      {"an empty place", {0, 150}, "(nothing)"},
  };
  for (const auto& c : cases) EXPECT_EQ(IdAt(c.point), c.expected) << c.name;
}

// The list reaches from -550 to -450 in height. The point at -610 falls on the second row but
// below the list, so it must find nothing. Scrolling by a row's height of 100 brings that row to
// the centre.
TEST_F(HitTest, RowsTakeClicksOnlyInsideTheirList) {
  auto& rows = Get<ScrollList>("rows");
  rows.AddRow();
  rows.AddRow();  // under the first, outside the list's rectangle
  // Rows are compared by address because they are made from the same template, so an id would not
  // tell them apart.
  EXPECT_EQ(app->HitTest({0, -500}), rows.Children()[0].get());
  EXPECT_EQ(IdAt({0, -610}), "(nothing)");
  rows.ScrollBy(100);
  EXPECT_EQ(app->HitTest({0, -500}), rows.Children()[1].get());
}

// All of these overlap at the centre, where the scene has buttons of its own. The survivor wins
// over them, and the cover in the overlay then wins over the survivor.
TEST_F(HitTest, TheOverlayAndSurvivorsAreInFrontOfTheScene) {
  auto& survivor = app->ActiveScene().Root().AddChild(std::make_unique<Cover>());
  survivor.SetId("survivor");
  survivor.SetSize({100, 100});
  app->KeepAcrossScenes(survivor);
  EXPECT_EQ(IdAt({0, 0}), "survivor");
  auto& blanket = app->Overlay().AddChild(std::make_unique<Cover>());
  blanket.SetId("blanket");
  blanket.SetSize({720, 1280});
  EXPECT_EQ(IdAt({0, 0}), "blanket");
}

// Click returns the element that took the click, whether or not anything ran. The disabled button
// and the cover both take theirs, so nothing behind them is pressed and the journal holds a single
// entry.
TEST_F(HitTest, OnlyAnEnabledButtonRunsItsHandlers) {
  EXPECT_EQ(app->Click({100, 0})->Id(), "front");
  EXPECT_EQ(app->Click({300, 0})->Id(), "off");
  EXPECT_EQ(app->Click({0, -300})->Id(), "shield");
  EXPECT_EQ(app->Click({0, 150}), nullptr);
  EXPECT_EQ(Journal(), (Words{"press front"}));
}

// Both clicks are handled within one frame and in the order they came.
TEST_F(HitTest, ClicksFromTheBackendArriveInTheFramesFirstStep) {
  backend->next.clicks = {{100, 0}, {-90, 0}};
  Frames(1, 0.1);
  EXPECT_EQ(Journal(), (Words{"press front", "press back"}));
}

TEST_F(HitTest, ATapFlipsAToggleAndAClickSetsASliderByItsPlace) {
  app->Click({300, 600});
  EXPECT_TRUE(Get<Toggle>("sound").IsOn());
  app->Click({50, 600});  // three quarters along
  EXPECT_EQ(Get<Slider>("volume").Value(), 8);
}

// Both drags come in one frame, and each works on the control it began on. The first ends at the
// slider's right edge, hence the maximum of 10; the second goes up from -500 to -460, which
// scrolls the list by 40.
TEST_F(HitTest, ADragMovesASliderAndScrollsAList) {
  auto& rows = Get<ScrollList>("rows");
  rows.AddRow();
  rows.AddRow();
  backend->next.drags = {{{0, 600}, {0, 600}, {100, 600}}, {{0, -500}, {0, -500}, {0, -460}}};
  Frames(1, 0.1);
  EXPECT_EQ(Get<Slider>("volume").Value(), 10);
  EXPECT_FLOAT_EQ(rows.ScrollOffset(), 40);
  // The wheel turns back by more than the 40 scrolled so far, and the offset stops at 0 without
  // going negative.
  backend->next.scrolls = {{{0, -500}, -100}};
  Frames(1, 0.1);
  EXPECT_FLOAT_EQ(rows.ScrollOffset(), 0);
}

TEST_F(HitTest, TypingGoesToTheInputFieldClickedLast) {
  auto& login = Get<InputField>("login");
  // No field has been clicked yet, so this text has nowhere to go and must not be kept for the
  // field that gets the focus later.
  backend->next.typedText = {"lost"};
  Frames(1, 0.1);
  EXPECT_EQ(login.Content(), "");

  app->Click({-300, -600});
  // The pieces are added in order. Together they make nine letters, and the field's limit of 8
  // drops the last.
  backend->next.typedText = {"Gżegż", "ółka"};
  Frames(1, 0.1);
  EXPECT_EQ(login.Content(), "Gżegżółk") << "eight letters at most";
  // Each backspace removes a whole letter: first "k", then "ł", although the latter takes two
  // bytes.
  backend->next.backspaces = 2;
  Frames(1, 0.1);
  EXPECT_EQ(login.Content(), "Gżegżó");

  app->Click({0, 150});
  backend->next.typedText = {"x"};
  Frames(1, 0.1);
  EXPECT_EQ(login.Content(), "Gżegżó") << "a click elsewhere ends the focus";
}

// The field with the focus is destroyed, and the typing that follows must neither reach the dead
// element nor slip into the other field.
TEST_F(HitTest, TypingIntoAFieldThatWasDestroyedIsIgnored) {
  auto& name = Get<InputField>("name");
  app->Click({-300, -600});
  app->ActiveScene().DestroyElement(*app->ActiveScene().Find("login"));
  backend->next.typedText = {"x"};
  // The second frame checks that the text is dropped for good and does not turn up late.
  Frames(2, 0.1);
  EXPECT_EQ(name.Content(), "") << "the focus ended with the field, it went nowhere else";

  app->Click({300, -600});
  backend->next.typedText = {"y"};
  Frames(1, 0.1);
  EXPECT_EQ(name.Content(), "y") << "typing goes on in the next field clicked";
}

}  // namespace
