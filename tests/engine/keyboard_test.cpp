// Keys: a key named on an element clicks it only where a click would reach it; the arrows move
// the keyboard focus among the controls a click reaches now, by their places, and return clicks
// the focused one; a focused slider steps; an input field being typed into keeps its keys.
#include <gtest/gtest.h>

#include "EngineTesting.h"

namespace {

using namespace engine;
using engine_testing::Journal;
using engine_testing::Json;
using Words = std::vector<std::string>;

// A board of two rows (b2 disabled, b4 under a cover), keyed buttons in reach and out of it, a
// slider and an input field below.
const char* keyboardLayout = R"([
  {"id": "b1", "kind": "button", "rect": [-200, 400, 100, 100], "behaviours": [{"class": "Clicker"}]},
  {"id": "b2", "kind": "button", "rect": [0, 400, 100, 100], "enabled": false, "behaviours": [{"class": "Clicker"}]},
  {"id": "b3", "kind": "button", "rect": [200, 400, 100, 100], "behaviours": [{"class": "Clicker"}]},
  {"id": "b4", "kind": "button", "rect": [-200, 250, 100, 100], "behaviours": [{"class": "Clicker"}]},
  {"id": "b5", "kind": "button", "rect": [0, 250, 100, 100], "behaviours": [{"class": "Clicker"}]},
  {"id": "b6", "kind": "button", "rect": [220, 240, 100, 100], "behaviours": [{"class": "Clicker"}]},
  {"id": "veil", "kind": "cover", "rect": [-200, 250, 120, 120]},
  {"id": "go", "kind": "button", "rect": [0, 0, 100, 100], "keys": ["space", "return"], "behaviours": [{"class": "Clicker"}]},
  {"id": "answer", "kind": "button", "rect": [0, -120, 100, 100], "keys": ["1", "a"], "behaviours": [{"class": "Clicker"}]},
  {"id": "panel", "kind": "group", "active": false, "children": [
    {"id": "hiddenKey", "kind": "button", "rect": [300, 0, 50, 50], "keys": ["h"], "behaviours": [{"class": "Clicker"}]}
  ]},
  {"id": "coveredKey", "kind": "button", "rect": [-300, 0, 50, 50], "keys": ["c"], "behaviours": [{"class": "Clicker"}]},
  {"id": "shield", "kind": "cover", "rect": [-300, 0, 60, 60]},
  {"id": "offKey", "kind": "button", "rect": [300, -120, 50, 50], "enabled": false, "keys": ["d"], "behaviours": [{"class": "Clicker"}]},
  {"id": "stake", "kind": "slider", "rect": [0, -300, 400, 40], "min": 1, "max": 5, "value": 2, "whole": true},
  {"id": "login", "kind": "input", "rect": [0, -500, 300, 60]}
])";

class Keyboard : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    MakeApp({{"board", Json::parse(keyboardLayout)}});
    app->Start();
  }
  std::string Key(const std::string& name) {
    Element* hit = app->PressKey(name);
    return hit ? hit->Id() : "(nothing)";
  }
  std::string Focus() {
    Element* focus = app->KeyboardFocus();
    return focus ? focus->Id() : "(nothing)";
  }
  Element& Find(const std::string& id) { return *app->ActiveScene().Find(id); }
};

TEST_F(Keyboard, AKeyNamedOnAnElementClicksItOnlyWhereAClickWouldReachIt) {
  const struct {
    const char* key;
    const char* hit;
    Words journal;
  } cases[] = {
      {"space", "go", {"press go"}},
      {"return", "go", {"press go"}},
      {"1", "answer", {"press answer"}},
      {"a", "answer", {"press answer"}},
      {"h", "(nothing)", {}},                  // its panel is inactive
      {"c", "(nothing)", {}},                  // a cover lies over it
      {"d", "offKey", {}},                     // taken, as a click, by a disabled button
      {"x", "(nothing)", {}},                  // named nowhere
  };
  for (const auto& c : cases) {
    Journal().clear();
    EXPECT_EQ(Key(c.key), c.hit) << c.key;
    EXPECT_EQ(Journal(), c.journal) << c.key;
  }
  Find("panel").SetActive(true);
  EXPECT_EQ(Key("h"), "hiddenKey");
  EXPECT_EQ(Journal(), (Words{"press hiddenKey"}));
}

TEST_F(Keyboard, ArrowsMoveTheFocusByPlaceOverTheControlsAClickReaches) {
  EXPECT_EQ(Focus(), "(nothing)");
  // The first arrow lands on the top-left control; disabled and covered ones are passed by.
  const std::pair<const char*, const char*> steps[] = {
      {"down", "b1"},    {"right", "b3"}, {"down", "b6"},    {"left", "b5"},  {"left", "b1"}, {"left", "b1"},
      {"down", "b5"},    {"down", "go"},  {"down", "answer"}, {"down", "stake"}, {"down", "login"}, {"down", "login"},
      {"up", "stake"},   {"up", "answer"},
  };
  for (const auto& [key, focus] : steps) {
    EXPECT_EQ(Key(key), focus) << key;
    EXPECT_EQ(Focus(), focus) << key;
  }
  EXPECT_TRUE(Journal().empty()) << "moving presses nothing";

  // The focus goes when its control can no longer be clicked: under a cover now.
  Key("up");
  Key("up");
  ASSERT_EQ(Focus(), "b5");
  Find("veil").SetPosition({0, 250});
  EXPECT_EQ(Focus(), "(nothing)");
}

TEST_F(Keyboard, ReturnClicksTheFocusedControlAndTheFrameShowsIt) {
  Key("down");
  Key("right");
  Frames(1, 0.1);
  Element& frame = *app->OverlayScene().Find("keyFocus");
  EXPECT_TRUE(frame.IsVisible());
  EXPECT_EQ(frame.WorldPosition().x, 200);
  EXPECT_EQ(frame.WorldPosition().y, 400);
  EXPECT_GT(frame.Size().x, 100);

  EXPECT_EQ(Key("return"), "b3");
  EXPECT_EQ(Journal(), (Words{"press b3"}));
  Find("b3").SetActive(false);
  Frames(1, 0.1);
  EXPECT_FALSE(frame.IsVisible());
  // With no focus, return is the key that an element names.
  EXPECT_EQ(Key("return"), "go");
}

TEST_F(Keyboard, LeftAndRightStepAFocusedSliderWithinItsRange) {
  auto& stake = static_cast<Slider&>(Find("stake"));
  for (int i = 0; i < 5; ++i) Key("down");
  ASSERT_EQ(Focus(), "stake");
  Key("right");
  EXPECT_EQ(stake.Value(), 3);
  for (int i = 0; i < 4; ++i) Key("right");
  EXPECT_EQ(stake.Value(), 5);
  Key("left");
  EXPECT_EQ(stake.Value(), 4);
  // Return on a slider does not set it from a click at its centre.
  Key("return");
  EXPECT_EQ(stake.Value(), 4);
  EXPECT_EQ(Journal(), (Words{"press go"}));
}

TEST_F(Keyboard, AnInputFieldBeingTypedIntoKeepsTheKeysThatType) {
  app->Click({0, -500});
  for (const char* key : {"a", "1", "space", "backspace"}) EXPECT_EQ(Key(key), "login") << key;
  EXPECT_TRUE(Journal().empty());
  // The arrows move on from the field; off it, the keys act again.
  EXPECT_EQ(Key("up"), "stake");
  EXPECT_EQ(Key("a"), "answer");
  EXPECT_EQ(Journal(), (Words{"press answer"}));
  // A focus moved onto the field takes the typing, as a click on it does.
  Key("down");
  backend->next.typedText = {"Żaba"};
  Frames(1, 0.1);
  EXPECT_EQ(static_cast<InputField&>(Find("login")).Content(), "Żaba");
}

TEST_F(Keyboard, KeysFromTheBackendArriveInTheFramesFirstStepAndAClickPutsTheFocusAway) {
  backend->next.keys = {"down", "return", "space"};
  Frames(1, 0.1);
  EXPECT_EQ(Journal(), (Words{"press b1", "press go"}));
  EXPECT_EQ(Focus(), "b1");
  backend->next.clicks = {{0, 250}};
  Frames(1, 0.1);
  EXPECT_EQ(Focus(), "(nothing)");
}

// A focused control that is freed takes its focus with it, even when a new control is made in
// its place (the allocator often hands out the same address, as when the ranking remakes rows).
// The controls here carry no behaviours, which would go with their element's scene.
TEST_F(Keyboard, AFreedFocusedControlLeavesNoFocusToANewOneMadeInItsPlace) {
  Element& root = app->ActiveScene().Root();
  auto place = [&](std::unique_ptr<Element> made, Vec2 at) -> Element& {
    made->SetId("plain");
    made->SetPosition(at);
    made->SetSize({100, 60});
    return root.AddChild(std::move(made));
  };
  // Frees the element and makes another in its place; says whether at its address.
  auto remake = [&](Element& old, auto make) -> std::pair<Element*, std::string> {
    const void* freed = &old;
    const Vec2 at = old.Position();
    root.DetachChild(old).reset();
    Element& made = place(make(), at);
    return {&made, &made == freed ? "made at the freed address" : "made elsewhere"};
  };
  auto button = [] { return std::make_unique<Button>(); };
  auto field = [] { return std::make_unique<InputField>(); };

  Element& top = place(button(), {-300, 600});  // where the first arrow lands
  Key("down");
  ASSERT_EQ(Focus(), "plain");
  auto [unusedButton, buttonWhere] = remake(top, button);
  EXPECT_EQ(Focus(), "(nothing)") << buttonWhere;
  EXPECT_EQ(Key("return"), "go") << "return clicked the new button, " << buttonWhere;

  Element& typed = place(field(), {300, -600});
  app->Click(typed.WorldPosition());
  backend->next.typedText = {"a"};
  Frames(1, 0.1);
  ASSERT_EQ(static_cast<InputField&>(typed).Content(), "a");
  auto [newField, fieldWhere] = remake(typed, field);
  backend->next.typedText = {"b"};
  Frames(1, 0.1);
  EXPECT_EQ(static_cast<InputField*>(newField)->Content(), "") << "typing reached the new field, " << fieldWhere;
}

// The Back key: on Android it clicks an element that names "back" where a click reaches it, and
// the screens' own handlers then do not see it; elsewhere, and where nothing takes it, they do.
class BackKey : public engine_testing::AppTest {};

TEST_F(BackKey, OnAndroidItClicksAnElementThatNamesItAndIsThenTakenElsewhereItGoesToTheScreens) {
  const struct {
    const char* name;
    engine::PlatformId platform;
    bool covered;
    Words journal;
    bool screensSeeIt;
  } cases[] = {
      {"android", engine::PlatformId::Android, false, {"press cancel"}, false},
      {"android, covered", engine::PlatformId::Android, true, {}, true},
      {"desktop", engine::PlatformId::Desktop, false, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.reset();
    engine::AppConfig config;
    config.platform = c.platform;
    MakeApp({{"panel", Json::parse(R"([
      {"id": "cancel", "kind": "button", "rect": [0, 0, 100, 100], "keys": ["back"], "behaviours": [{"class": "Clicker"}]},
      {"id": "veil", "kind": "cover", "rect": [0, 0, 120, 120], "active": false}
    ])")}},
            config);
    app->Start();
    app->ActiveScene().Find("veil")->SetActive(c.covered);
    Journal().clear();
    app->PressBackNextFrame();
    Frames(1, 0.1);
    EXPECT_EQ(Journal(), c.journal);
    EXPECT_EQ(app->BackKeyDown(), c.screensSeeIt);
  }
}

}  // namespace
