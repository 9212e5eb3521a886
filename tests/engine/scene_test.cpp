// Scenes: layouts to trees, wiring by id, layout errors, rows with behaviours, the build list,
// activation handlers,
// scene moves at once and in the background, failed loads, survivors.
#include <gtest/gtest.h>

#include "EngineTesting.h"
#include "engine/Tween.h"

namespace {

using namespace engine;
using engine_testing::Journal;
using engine_testing::Json;
using engine_testing::SceneLayout;
using engine_testing::Wired;
using Words = std::vector<std::string>;

// The elements that Wired needs, with the title's id given.
Json WiredElements(const std::string& titleId = "title") {
  // Wired has a title field and two buttons entries, and wiring looks elements up by these very
  // ids. A layout that holds Wired without all three does not load.
  return Json::array({
      {{"id", titleId}, {"kind", "text"}},
      {{"id", "buttons[0]"}, {"kind", "button"}},
      {{"id", "buttons[1]"}, {"kind", "button"}},
  });
}

// Load wraps an element list into a whole layout file, while LoadText takes the file's text as it
// stands, so that broken JSON can be tried too. Both write scene.json in the fixture's own folder;
// the error tests rely on that file name, and the first test on the name "scene" and build index
// 3.
class LayoutTest : public ::testing::Test {
 protected:
  std::unique_ptr<Scene> Load(const Json& elements) { return LoadText(Json{{"elements", elements}}.dump()); }
  std::unique_ptr<Scene> LoadText(const std::string& text) {
    return LoadScene(folder.Write("scene.json", text), "scene", 3, engine_testing::TestRegistry());
  }
  // The folder is a member so that the file written by a load lives as long as the test.
  TempFolder folder;
};

TEST_F(LayoutTest, MakesTheTreeWithEveryKindAndKey) {
  auto scene = Load(Json::parse(R"([
    {"id": "panel", "kind": "group", "rect": [10, 20, 300, 400], "alpha": 0.5, "active": false, "rotation": 15,
     "children": [
       {"id": "picture", "name": "5", "kind": "image", "picture": "game/kafelek01", "color": [1, 0, 0, 0.5]},
       {"id": "label", "kind": "text", "text": "Hej", "font": "fonts/bold", "size": 40, "minSize": 20,
        "color": [1, 1, 1, 1], "align": "left", "valign": "top", "wrap": false, "ellipsis": true},
       {"id": "go", "kind": "button", "enabled": false, "clicks": false},
       {"id": "volume", "kind": "slider", "min": 1, "max": 10, "value": 3.7, "whole": true},
       {"id": "sound", "kind": "toggle", "on": true},
       {"id": "login", "kind": "input", "text": "Zażółć gęślą", "placeholder": "login", "limit": 6},
       {"id": "rows", "kind": "list", "spacing": 8, "template": {"id": "row", "kind": "group"}},
       {"id": "shield", "kind": "cover"},
       {"id": "marker", "kind": "element", "clicks": true}
     ]}
  ])"));
  // Name and build index come from the arguments of LoadScene, not from the layout text.
  EXPECT_EQ(scene->Name(), "scene");
  EXPECT_EQ(scene->BuildIndex(), 3);
  Element* panel = scene->Find("panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Kind(), ElementKind::Group);
  // The panel has no "name" key, so its name falls back to its id; the picture below gives "5" and
  // keeps its own id for Find.
  EXPECT_EQ(panel->Name(), "panel");
  EXPECT_EQ(panel->Position().x, 10);
  EXPECT_EQ(panel->Size().y, 400);
  EXPECT_FLOAT_EQ(panel->Alpha(), 0.5f);
  EXPECT_FALSE(panel->IsActive());
  EXPECT_EQ(panel->Rotation(), 15);
  // Nine direct children, from picture to marker. The row inside the list's "template" is not one
  // of them.
  EXPECT_EQ(panel->Children().size(), 9u);

  // A cast to a reference throws std::bad_cast when the layout made another kind of element, so
  // the class itself is checked here without a separate assertion.
  auto& picture = dynamic_cast<Image&>(*scene->Find("picture"));
  EXPECT_EQ(picture.Name(), "5");
  EXPECT_EQ(picture.Picture(), "game/kafelek01");
  // The fourth number of "color" is the alpha.
  EXPECT_FLOAT_EQ(picture.Tint().a, 0.5f);
  // An image without a "clicks" key lets clicks through. The button below shows the reverse: it
  // takes them by default, and "clicks": false turns that off.
  EXPECT_FALSE(picture.TakesClicks());

  auto& label = dynamic_cast<Text&>(*scene->Find("label"));
  EXPECT_EQ(label.Content(), "Hej");
  EXPECT_EQ(label.Font(), "fonts/bold");
  EXPECT_EQ(label.FontSize(), 40);
  EXPECT_EQ(label.MinFontSize(), 20);
  EXPECT_EQ(label.HorizontalAlign(), HAlign::Left);
  EXPECT_EQ(label.VerticalAlign(), VAlign::Top);
  EXPECT_FALSE(label.Wraps());
  EXPECT_TRUE(label.Ellipsis());

  auto& go = dynamic_cast<Button&>(*scene->Find("go"));
  EXPECT_FALSE(go.IsEnabled());
  EXPECT_FALSE(go.TakesClicks());

  auto& volume = dynamic_cast<Slider&>(*scene->Find("volume"));
  EXPECT_EQ(volume.Minimum(), 1);
  EXPECT_EQ(volume.Maximum(), 10);
  // With "whole" set, the given 3.7 is rounded to 4, not cut to 3; the result lies within 1 to 10.
  EXPECT_EQ(volume.Value(), 4);
  EXPECT_TRUE(volume.WholeNumbers());

  EXPECT_TRUE(dynamic_cast<Toggle&>(*scene->Find("sound")).IsOn());
  auto& login = dynamic_cast<InputField&>(*scene->Find("login"));
  // The limit of 6 also cuts the text given in the layout, and it counts letters, not bytes:
  // "Zażółć" is 6 letters but 10 bytes in UTF-8, so a cut by bytes would end after "Zażół", or
  // inside a letter.
  EXPECT_EQ(login.Content(), "Zażółć");
  EXPECT_EQ(login.Placeholder(), "login");

  auto& rows = dynamic_cast<ScrollList&>(*scene->Find("rows"));
  EXPECT_EQ(rows.RowSpacing(), 8);
  ASSERT_NE(rows.Template(), nullptr);
  // The template only serves to make rows and does not count as one.
  EXPECT_EQ(rows.RowCount(), 0u);
  EXPECT_EQ(scene->Find("row"), nullptr) << "the template is not in the tree";

  EXPECT_TRUE(scene->Find("shield")->TakesClicks());
  // The layout word "element" stands for the plain kind, which the enum calls Screen.
  EXPECT_EQ(scene->Find("marker")->Kind(), ElementKind::Screen);
  EXPECT_TRUE(scene->Find("marker")->TakesClicks());
}

// Each element gives only its id and kind, so every value checked here is a default. Layout files
// leave keys out on the strength of these values, so changing one changes every layout that relies
// on it.
TEST_F(LayoutTest, DefaultsFollowTheLayoutFormat) {
  auto scene = Load(Json::parse(R"([{"id": "t", "kind": "text"}, {"id": "i", "kind": "image"}, {"id": "b", "kind": "button"}])"));
  auto& text = dynamic_cast<Text&>(*scene->Find("t"));
  EXPECT_EQ(text.Font(), "fonts/main");
  EXPECT_EQ(text.FontSize(), 32);
  // Without "minSize" the smallest size equals the font size, so the text has no room to shrink.
  EXPECT_EQ(text.MinFontSize(), 32);
  // Text starts with no red in its tint and an image with full red; only the red channel is
  // compared.
  EXPECT_EQ(text.Tint().r, 0);
  EXPECT_EQ(text.Size().x, 100);
  EXPECT_EQ(dynamic_cast<Image&>(*scene->Find("i")).Tint().r, 1);
  EXPECT_TRUE(scene->Find("b")->TakesClicks());
  EXPECT_TRUE(scene->Find("b")->IsActive());
}

// The order is depth first with the parent ahead of its children: outer's Probe, outer's Wired,
// then inner's Probe.
TEST_F(LayoutTest, BehavioursAreMadeInLayoutOrderOnTheirElements) {
  // The targets of Wired go in first, since its wiring would fail the load without them.
  Json elements = WiredElements();
  Json inner = {{"id", "inner"}, {"kind", "group"}, {"behaviours", Json::array({{{"class", "Probe"}}})}};
  elements.push_back({{"id", "outer"},
                      {"kind", "group"},
                      {"behaviours", Json::array({{{"class", "Probe"}}, {{"class", "Wired"}}})},
                      {"children", Json::array({inner})}});
  auto scene = Load(elements);
  ASSERT_EQ(scene->Behaviours().size(), 3u);
  EXPECT_EQ(scene->Behaviours()[0]->ClassName(), "Probe");
  EXPECT_EQ(&scene->Behaviours()[0]->Host(), scene->Find("outer"));
  EXPECT_EQ(scene->Behaviours()[1]->ClassName(), "Wired");
  EXPECT_EQ(&scene->Behaviours()[2]->Host(), scene->Find("inner"));
  // Each behaviour points back to the scene that holds it, so the scene must be the very object
  // that LoadScene returned.
  EXPECT_EQ(&scene->Behaviours()[0]->OwnerScene(), scene.get());
  EXPECT_EQ(scene->FindBehaviourByClass("Wired"), scene->Behaviours()[1].get());
}

// One layout variation: elements added beside the usual targets, the refs given to Wired, and the
// id that must win.
struct WiringCase {
  const char* name;
  Json extraElements;
  Json refs;
  const char* expectedTitle;  // the id of the element the title field gets
};

// The plain "title" element is present in every case, so a stronger rule has to beat it rather
// than merely find something. In the last case all three candidates exist: "other" from refs wins
// over "Wired.title", which wins over "title".
TEST_F(LayoutTest, FieldsAreWiredByRefsThenClassAndFieldThenField) {
  const WiringCase cases[] = {
      {"the field's name", Json::array(), Json::object(), "title"},
      {"the class-qualified id first", Json::array({{{"id", "Wired.title"}, {"kind", "text"}}}), Json::object(),
       "Wired.title"},
      {"the layout's ref before both", Json::array({{{"id", "Wired.title"}, {"kind", "text"}}, {{"id", "other"}, {"kind", "text"}}}),
       {{"title", "other"}}, "other"},
  };
  for (const auto& c : cases) {
    Json elements = WiredElements();
    for (const auto& e : c.extraElements) elements.push_back(e);
    elements.push_back(
        {{"id", "host"}, {"kind", "element"}, {"behaviours", Json::array({{{"class", "Wired"}, {"refs", c.refs}}})}});
    auto scene = Load(elements);
    auto* wired = scene->FindBehaviourOn<Wired>(*scene->Find("host"));
    ASSERT_NE(wired, nullptr) << c.name;
    EXPECT_EQ(wired->title, scene->Find(c.expectedTitle)) << c.name;
    // Redirecting the title leaves the other fields to the lookup by their own names.
    EXPECT_EQ(wired->buttons[1], scene->Find("buttons[1]")) << c.name;
    // No element has the id "self"; this field gets the element that the behaviour sits on.
    EXPECT_EQ(wired->self, scene->Find("host")) << c.name;
  }
}

// The place in the list is the array index: "x" goes to buttons[0] and "y" to buttons[1]. The
// elements with the ids "buttons[0]" and "buttons[1]" are in the layout as well and must lose to
// the list.
TEST_F(LayoutTest, AnArrayFieldMayListItsIdsInRefs) {
  Json elements = WiredElements();
  elements.push_back({{"id", "x"}, {"kind", "button"}});
  elements.push_back({{"id", "y"}, {"kind", "button"}});
  Json refs = {{"buttons", {"x", "y"}}};
  elements.push_back({{"id", "host"}, {"kind", "element"}, {"behaviours", Json::array({{{"class", "Wired"}, {"refs", refs}}})}});
  auto scene = Load(elements);
  auto* wired = scene->FindBehaviourOn<Wired>(*scene->Find("host"));
  EXPECT_EQ(wired->buttons[0], scene->Find("x"));
  EXPECT_EQ(wired->buttons[1], scene->Find("y"));
}

// "fields" carries plain values, unlike "refs", which carries ids of elements. A number and a
// string are tried, one for each type of field.
TEST_F(LayoutTest, ABehavioursDataFieldsTakeTheLayoutsValues) {
  auto scene = Load(Json::array({{{"id", "host"}, {"kind", "element"},
                                  {"behaviours", Json::array({{{"class", "Probe"},
                                                               {"fields", {{"counter", 7}, {"label", "m"}}}}})}}}));
  auto* probe = scene->FindBehaviourOn<engine_testing::Probe>(*scene->Find("host"));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->counter, 7);
  EXPECT_EQ(probe->label, "m");
}

// One faulty layout, with the type of error it must raise and a piece of the message that tells
// the maker of the layout what is wrong.
struct ErrorCase {
  const char* name;
  std::string text;          // the whole layout file
  bool wiring;               // a WiringError rather than a LayoutError
  const char* words;         // part of the message
};

// The argument is the JSON text of the whole list, brackets included.
std::string Layout(const std::string& elements) { return R"({"elements": )" + elements + "}"; }

// Puts a host with Wired after the given elements. They must be at least one element without the
// outer brackets, because a comma always follows them.
std::string WiredHost(const std::string& elements, const std::string& refs = "{}") {
  return Layout("[" + elements + R"(, {"id": "host", "kind": "element", "behaviours": [{"class": "Wired", "refs": )" +
                refs + "}]}]");
}

// A complete set of targets for Wired, so that the cases using it can fail only because of their
// refs.
const std::string wiredTargets =
    R"({"id": "title", "kind": "text"}, {"id": "buttons[0]", "kind": "button"}, {"id": "buttons[1]", "kind": "button"})";

// Faults in the form of the file are LayoutErrors; fields, refs and values that do not fit a
// behaviour's class are WiringErrors. An unknown class still counts as the former, as there is no
// class to wire yet.
TEST_F(LayoutTest, MistakesAreClearErrorsNamingTheFile) {
  const ErrorCase cases[] = {
      {"not JSON", "{\"elements\": [", false, "not valid JSON"},
      {"no elements list", "{}", false, "\"elements\" list"},
      {"an element that is no object", Layout("[1]"), false, "an element is an object"},
      {"no kind", Layout(R"([{"id": "a"}])"), false, "no 'kind'"},
      {"an unknown kind", Layout(R"([{"id": "a", "kind": "sprite"}])"), false, "unknown kind 'sprite'"},
      {"an unknown key", Layout(R"([{"id": "a", "kind": "image", "colour": [1, 1, 1, 1]}])"), false, "unknown key 'colour'"},
      {"a key of another kind", Layout(R"([{"id": "a", "kind": "group", "text": "x"}])"), false, "does not apply to a group"},
      {"a short rect", Layout(R"([{"id": "a", "kind": "group", "rect": [0, 0, 1]}])"), false, "'rect' must be 4 numbers"},
      {"a number as text", Layout(R"([{"id": "a", "kind": "text", "size": "big"}])"), false, "'size' must be a number"},
      {"a flag as a number", Layout(R"([{"id": "a", "kind": "group", "active": 1}])"), false, "'active' must be true or false"},
      {"an unknown alignment", Layout(R"([{"id": "a", "kind": "text", "align": "justify"}])"), false, "'align'"},
      {"a slider upside down", Layout(R"([{"id": "a", "kind": "slider", "min": 5, "max": 1}])"), false, "'min' is above 'max'"},
      {"an id used twice", Layout(R"([{"id": "a", "kind": "group"}, {"id": "a", "kind": "image"}])"), false, "used twice"},
      {"a deep id used twice",
       Layout(R"([{"id": "a", "kind": "group", "children": [{"id": "b", "kind": "group"}]}, {"id": "b", "kind": "image"}])"),
       false, "used twice"},
      {"an unknown class", Layout(R"([{"id": "a", "kind": "group", "behaviours": [{"class": "Nobody"}]}])"), false,
       "Nobody: unknown class"},
      {"a behaviour without class", Layout(R"([{"id": "a", "kind": "group", "behaviours": [{"refs": {}}]}])"), false,
       "\"class\""},
      {"refs that are no map", Layout(R"([{"id": "a", "kind": "group", "behaviours": [{"class": "Probe", "refs": 3}]}])"),
       false, "'refs'"},
      {"a missing id", WiredHost(R"({"id": "buttons[0]", "kind": "button"}, {"id": "buttons[1]", "kind": "button"})"), true,
       "no element for field title"},
      {"a missing array entry", WiredHost(R"({"id": "title", "kind": "text"}, {"id": "buttons[0]", "kind": "button"})"), true,
       "no element for field buttons[1]"},
      {"an element of the wrong kind",
       WiredHost(R"({"id": "title", "kind": "button"}, {"id": "buttons[0]", "kind": "button"}, {"id": "buttons[1]", "kind": "button"})"),
       true, "wrong kind of element for field title"},
      {"a ref to a missing id", WiredHost(wiredTargets, R"({"title": "ghost"})"), true, "field title"},
      {"a ref to no field", WiredHost(wiredTargets, R"({"titel": "title"})"), true, "'titel', which is no field"},
      {"fields that are no map",
       Layout(R"([{"id": "a", "kind": "group", "behaviours": [{"class": "Probe", "fields": [1]}]}])"), false, "'fields'"},
      {"a value for no field",
       Layout(R"([{"id": "a", "kind": "group", "behaviours": [{"class": "Probe", "fields": {"count": 1}}]}])"), true,
       "'count', which is no data field"},
      {"a value for a read-only field",
       Layout(R"([{"id": "a", "kind": "group", "behaviours": [{"class": "Probe", "fields": {"host": "b"}}]}])"), true,
       "'host', which is no data field"},
      {"a value of another type",
       Layout(R"([{"id": "a", "kind": "group", "behaviours": [{"class": "Probe", "fields": {"counter": "many"}}]}])"),
       true, "field 'counter' cannot take \"many\""},
  };
  // A failed expectation does not stop the loop, so one run reports every wrong case. An exception
  // of any other type leaves the loop and fails the test at once.
  for (const auto& c : cases) {
    try {
      LoadText(c.text);
      // Reached only when the faulty layout loaded without throwing.
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const WiringError& e) {
      EXPECT_TRUE(c.wiring) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << c.name << ": " << e.what();
      // Both types of error must name the file, since the message may be all that the reader has
      // to find the layout by.
      EXPECT_NE(std::string(e.what()).find("scene.json"), std::string::npos) << c.name << ": " << e.what();
    } catch (const LayoutError& e) {
      EXPECT_FALSE(c.wiring) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("scene.json"), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST_F(LayoutTest, AMissingFileIsALayoutError) {
  // The folder exists but the file was never written, so the error comes from opening it and not
  // from parsing.
  EXPECT_THROW(LoadScene(folder.Path() / "none.json", "none", 0, engine_testing::TestRegistry()), LayoutError);
}

// ---------------------------------------------------------------------------------------------
// Rows of a list

const char* rowsLayout = R"([{"id": "rows", "kind": "list", "rect": [0, 0, 400, 300], "spacing": 10,
  "template": {"id": "row", "kind": "group", "rect": [0, 0, 400, 100], "behaviours": [{"class": "Wired"}],
    "children": [{"id": "title", "kind": "text"},
                 {"id": "buttons[0]", "kind": "button", "behaviours": [{"class": "Clicker"}]},
                 {"id": "buttons[1]", "kind": "button"}]}}])";

// Runs the list inside a started app, because making and ending rows also changes the behaviours
// of the active scene. The list pointer belongs to that scene and holds only while the scene stays
// open.
class RowsTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before MakeApp can be used.
    AppTest::SetUp();
    MakeApp({{"rows", Json::parse(rowsLayout)}});
    app->Start();
    list = dynamic_cast<ScrollList*>(app->ActiveScene().Find("rows"));
    // Catches both a missing element and one of another kind, as the pointer cast gives null for
    // either. A fatal failure in SetUp keeps the test body from running with a null list.
    ASSERT_NE(list, nullptr);
  }
  ScrollList* list = nullptr;
};

// Both rows contain the same ids, so a lookup across the whole scene could give both the first
// row's title. Each Wired must get the elements of its own row instead.
TEST_F(RowsTest, EveryRowGetsTheTemplatesBehavioursWiredInsideIt) {
  Element& first = list->AddRow();
  Element& second = list->AddRow();
  Scene& scene = app->ActiveScene();
  auto* wiredFirst = scene.FindBehaviourOn<Wired>(first);
  auto* wiredSecond = scene.FindBehaviourOn<Wired>(second);
  ASSERT_NE(wiredFirst, nullptr);
  ASSERT_NE(wiredSecond, nullptr);
  EXPECT_EQ(wiredFirst->title, first.Children()[0].get());
  EXPECT_EQ(wiredSecond->title, second.Children()[0].get());
  EXPECT_EQ(scene.Find("title"), nullptr) << "row ids stay out of the scene's index";
  // Exactly one line in the journal shows that the press reached the second row's button and not
  // its twin in the first row.
  wiredSecond->buttons[0]->Press();
  EXPECT_EQ(Journal(), (Words{"press buttons[0]"}));
}

TEST_F(RowsTest, RowsStackDownwardsFromTheTopAndScrollWithinTheirLength) {
  for (int i = 0; i < 4; ++i) list->AddRow();
  // Positions run from the list's centre to the row's centre with y upwards: 150 is half the
  // list's height and 50 half a row's. A step of 110 is one row of 100 and the spacing of 10.
  const float tops[] = {100, -10, -120, -230};  // 150 - 50, then 110 lower each
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(list->Children()[i]->Position().y, tops[i]) << i;
  list->ScrollBy(1000);  // 4 rows and 3 gaps are 430 high; 300 show
  EXPECT_FLOAT_EQ(list->ScrollOffset(), 130);
  // Scrolling moves the rows up by the offset: 100 + 130 = 230.
  EXPECT_FLOAT_EQ(list->Children()[0]->Position().y, 230);
  // The lower end is held as well: 130 - 1000 stops at 0.
  list->ScrollBy(-1000);
  EXPECT_FLOAT_EQ(list->ScrollOffset(), 0);
}

TEST_F(RowsTest, ClearingRowsEndsTheirBehaviours) {
  Element& row = list->AddRow();
  // The token is taken before the rows are cleared, because the row reference must not be used
  // afterwards. It watches the behaviour without keeping it alive.
  auto alive = app->ActiveScene().FindBehaviourOn<Wired>(row)->AliveToken();
  list->ClearRows();
  EXPECT_EQ(list->RowCount(), 0u);
  // The behaviour has ended as soon as ClearRows returns; the scene's own list of behaviours is
  // looked at only after a frame has run.
  EXPECT_TRUE(alive.expired());
  Frames(1, 0.1);
  EXPECT_EQ(app->ActiveScene().Behaviours().size(), 0u);
}

// Children written in the layout count as rows even with no template. Their heights differ, so
// each row must be placed by its own height: the second centre lies half of 300 below the gap, not
// half of 100.
TEST_F(LayoutTest, RowsTheLayoutGivesStackAsMadeRowsDo) {
  auto scene = Load(Json::parse(R"([{"id": "text", "kind": "list", "rect": [0, 0, 400, 300], "spacing": 10,
    "children": [{"id": "a", "kind": "text", "rect": [0, 0, 400, 100]},
                 {"id": "b", "kind": "text", "rect": [0, 0, 400, 300]}]}])"));
  auto& list = dynamic_cast<ScrollList&>(*scene->Find("text"));
  ASSERT_EQ(list.RowCount(), 2u);
  const Element& a = *list.Children()[0];
  const Element& b = *list.Children()[1];
  EXPECT_FLOAT_EQ(a.Position().y, 100);   // 150 - 50
  EXPECT_FLOAT_EQ(b.Position().y, -110);  // 150 - 100 - 10 - 150
  list.ScrollBy(1000);                    // 410 high, 300 show
  EXPECT_FLOAT_EQ(list.ScrollOffset(), 110);
  // The offset of 110 lifts the second row from -110 to 0.
  EXPECT_FLOAT_EQ(b.Position().y, 0);
}

// No row is ever added here: the template is checked while the scene loads, so a bad one shows up
// then and not when the first row is made.
TEST_F(LayoutTest, ARowTemplateWithAMissingIdFailsWhenTheSceneLoads) {
  std::string layout = rowsLayout;
  // 13 is the length of the replaced text, quotes and space included. Afterwards nothing in the
  // template has the id that Wired's title needs.
  layout.replace(layout.find(R"("id": "title")"), 13, R"("id": "label")");
  EXPECT_THROW(LoadText(Layout(layout)), WiringError);
}

// ---------------------------------------------------------------------------------------------
// The build list

TEST(BuildList, ListsScenesByPositionWithTheirLayoutFiles) {
  // The position in the file is the scene's build index. Layout paths are joined to the given
  // folder, and an entry without a name gets an empty one.
  TempFolder folder;
  auto file = folder.Write("build.json", R"([{"name": "boot", "layout": "boot.json"}, {"layout": "menu.json"}])");
  BuildList scenes = LoadBuildList(file, "/layouts");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].name, "boot");
  EXPECT_EQ(scenes[0].layout, std::filesystem::path("/layouts/boot.json"));
  EXPECT_EQ(scenes[1].name, "");
}

TEST(BuildList, MistakesAreLayoutErrors) {
  TempFolder folder;
  // In turn: an object instead of a list, an entry that is no object, an entry without a layout, a
  // name that is no string, and text that is no JSON.
  for (const char* text : {"{}", "[1]", R"([{"name": "boot"}])", R"([{"name": 3, "layout": "a.json"}])", "[{"}) {
    EXPECT_THROW(LoadBuildList(folder.Write("build.json", text), folder.Path()), LayoutError) << text;
  }
}

// ---------------------------------------------------------------------------------------------
// Scene moves

Json ProbeAt(const std::string& id) {
  // The id shows up in the journal: ProbeAt("a") gives "create a" when its scene is made, which
  // lets the tests below read the order of events.
  return {{"id", id}, {"kind", "group"}, {"behaviours", Json::array({{{"class", "Probe"}}})}};
}

// Three scenes to move between. "broken" stands in the build list like the others, and its unknown
// kind matters only once it is asked for.
class SceneMoveTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Json waiter = {{"id", "waiter"}, {"kind", "group"}, {"behaviours", Json::array({{{"class", "Waiter"}}})}};
    MakeApp({{"first", Json::array({ProbeAt("a"), ProbeAt("b"), waiter})},
             {"second", Json::array({ProbeAt("c")})},
             {"broken", Json::array({{{"kind", "sprite"}}})}});
  }
  // Inside this fixture the name Scene means this method and hides engine::Scene.
  std::string Scene() { return app->ActiveScene().Name(); }
  // Asks for a scene from inside the frame at that time (frame step 2).
  void AskInFrameAt(double time, std::string name, bool background) {
    // The hook outlives this call, so it keeps copies of the time, name and flag. It runs in every
    // frame and acts only in the one at the given time.
    app->AddFrameHook([=, this](double now) {
      // Compared with a tolerance because sums of steps such as 0.1 are not exact in binary.
      if (std::abs(now - time) < 1e-9) {
        if (background) app->OpenSceneInBackground(name);
        else app->OpenScene(name);
      }
    });
  }
};

TEST_F(SceneMoveTest, StartOpensTheFirstSceneAndCreatesInLayoutOrder) {
  app->Start();
  EXPECT_EQ(Scene(), "first");
  EXPECT_EQ(app->ActiveScene().BuildIndex(), 0);
  // The waiter's sequence begins at time 0, after both probes have been created.
  EXPECT_EQ(Journal(), (Words{"create a", "create b", "begin@0"}));
}

TEST_F(SceneMoveTest, TheOldSceneEndsBeforeTheNewOneIsCreated) {
  app->Start();
  Journal().clear();
  // Opens by build index: 1 is the second entry given to MakeApp.
  app->OpenScene(1);
  // Carries out the pending move directly, without running a frame.
  app->ApplySceneLoad();
  EXPECT_EQ(Scene(), "second");
  EXPECT_EQ(Journal(), (Words{"gone", "create c"}));
}

// The first frame ends at 0.1 and nothing has been asked yet. The second reaches 0.2, asks, and
// has already changed the scene when it returns.
TEST_F(SceneMoveTest, AtOnceTakesEffectAtTheEndOfTheFrameThatAsked) {
  app->Start();
  AskInFrameAt(0.2, "second", false);
  Frames(1, 0.1);
  EXPECT_EQ(Scene(), "first");
  Frames(1, 0.1);
  EXPECT_EQ(Scene(), "second");
  EXPECT_EQ(Journal().back(), "create c");
}

// The contrast to the move at once: the frame at 0.1 asks and still ends in the old scene, and the
// following frame makes the change.
TEST_F(SceneMoveTest, InTheBackgroundTakesEffectAtTheNextFrame) {
  app->Start();
  AskInFrameAt(0.1, "second", true);
  Frames(1, 0.1);
  EXPECT_EQ(Scene(), "first");
  Frames(1, 0.1);
  EXPECT_EQ(Scene(), "second");
}

TEST_F(SceneMoveTest, AskedBetweenFramesItTakesEffectInTheNextFrame) {
  app->Start();
  // OpenScene only notes the request, so the current scene stays valid for the code that called
  // it.
  app->OpenScene("second");
  EXPECT_EQ(Scene(), "first");
  Frames(1, 0.1);
  EXPECT_EQ(Scene(), "second");
}

// The waiter's next step is due at 1000 ms, in the same frame whose hook asks for the move. It
// must still be written before the old scene goes.
TEST_F(SceneMoveTest, TheOldSceneRunsTheRestOfTheFrameThatAsked) {
  app->Start();
  Journal().clear();
  AskInFrameAt(1.0, "second", false);
  Frames(10, 0.1);
  EXPECT_EQ(Journal(), (Words{"middle@1000", "gone", "create c"}));
}

TEST_F(SceneMoveTest, AFailingLoadIsLoggedAndTheOldSceneStays) {
  LogCapture log;
  app->Start();
  Journal().clear();
  // Two ways to fail: a scene whose layout does not load, and a name that is not in the build
  // list.
  for (const char* name : {"broken", "nowhere"}) {
    app->OpenScene(name);
    app->ApplySceneLoad();
    EXPECT_EQ(Scene(), "first") << name;
    EXPECT_FALSE(app->LastLoadError().empty()) << name;
  }
  EXPECT_TRUE(log.HasError("unknown kind 'sprite'"));
  EXPECT_TRUE(log.HasError("nowhere"));
  // Seven steps of 0.2 reach 1.4 s, past the waiter's step at 1000 ms. The journal holding nothing
  // else shows that the failed loads neither ended the old scene nor created anything.
  Frames(7, 0.2);
  EXPECT_EQ(Journal(), (Words{"middle@1000"})) << "the old scene's sequences go on";
  app->OpenScene("second");
  app->ApplySceneLoad();
  // A load that succeeds clears the error left by the one before.
  EXPECT_TRUE(app->LastLoadError().empty());
}

TEST_F(SceneMoveTest, AFailingLoadInsideAFrameKeepsTheLoopGoing) {
  LogCapture log;
  app->Start();
  AskInFrameAt(0.1, "broken", false);
  // The first frame meets the failing load; the second shows that frames still run after it.
  Frames(2, 0.1);
  EXPECT_EQ(Scene(), "first");
  EXPECT_TRUE(log.HasError("sprite"));
}

// The keeper sits inside a moved group, so leaving its parent would shift it unless its place is
// worked out anew.
class SurvivorTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Json keeper = {{"id", "keeper"}, {"kind", "image"}, {"rect", {5, 5, 10, 10}},
                   {"behaviours", Json::array({{{"class", "Survivor"}}})}};
    Json holder = {{"id", "holder"}, {"kind", "group"}, {"rect", {100, 200, 10, 10}}, {"children", Json::array({keeper})}};
    MakeApp({{"first", Json::array({holder})},
             {"second", Json::array({ProbeAt("c")})}});
    app->Start();
  }
};

TEST_F(SurvivorTest, ASurvivorKeepsItsPlaceAndItsSequencesAcrossSceneChanges) {
  Element* keeper = app->PersistentScene().Find("keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(app->ActiveScene().Find("keeper"), nullptr);
  // 100 of the holder and 5 of its own; likewise 205 is 200 + 5.
  EXPECT_FLOAT_EQ(keeper->WorldPosition().x, 105);
  EXPECT_FLOAT_EQ(keeper->WorldPosition().y, 205);
  Frames(3, 0.1);
  app->OpenScene("second");
  app->ApplySceneLoad();
  Frames(3, 0.1);
  // The ticks come 300 ms apart on both sides of the change: a sequence started again would not
  // continue to 600 in this way.
  EXPECT_EQ(Journal(), (Words{"tick@300", "create c", "tick@600"}));
  // The same object as before the move, not a copy made in its place.
  EXPECT_EQ(app->PersistentScene().Find("keeper"), keeper);
}

TEST_F(SurvivorTest, ASurvivorsTweensGoWithIt) {
  Element* holder = app->ActiveScene().Find("holder");
  Fade(*holder, 0, 1);
  Frames(1, 0.5);
  // This has to come before the move. It takes the holder out of the scene that is about to end,
  // and the pointer is used again below.
  app->KeepAcrossScenes(*holder);
  app->OpenScene("second");
  app->ApplySceneLoad();
  EXPECT_EQ(app->ActiveScene().Tweens().Count(), 0u);
  Frames(1, 0.25);
  // Half of the one-second fade ran before the move and a quarter after it, so 1 - 0.5 - 0.25 =
  // 0.25 remains. A fade that had stopped would leave 0.5.
  EXPECT_FLOAT_EQ(holder->Alpha(), 0.25f);
}

TEST_F(SurvivorTest, AFadeOnALeftSceneEndsWithIt) {
  app->OpenScene("second");
  app->ApplySceneLoad();
  Element* c = app->ActiveScene().Find("c");
  bool completed = false;
  Fade(*c, 0, 1).OnComplete([&completed] { completed = true; });
  app->OpenScene("first");
  // From here on c points to a freed element and must not be used.
  app->ApplySceneLoad();
  EXPECT_EQ(app->ActiveScene().Tweens().Count(), 0u);
  // Two steps of 0.5 cover the whole length of the fade, so a tween still running would have
  // completed by now.
  Frames(2, 0.5);
  EXPECT_FALSE(completed) << "a tween on a freed element neither steps nor completes";
}

// ---------------------------------------------------------------------------------------------
// Activation handlers

// A closed panel holding a probe beside one whose own element is off, and a probe that is shown
// from the start.
class ActivationTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Json off = ProbeAt("off");
    // Turned off by its own flag, so opening the panel alone does not show it.
    off["active"] = false;
    Json panel = {{"id", "panel"}, {"kind", "group"}, {"active", false},
                  {"children", Json::array({ProbeAt("inside"), off})}};
    MakeApp({{"first", Json::array({panel, ProbeAt("shown")})}});
    app->Start();
    // Drops what the start wrote, leaving only the activations that the tests cause.
    Journal().clear();
  }
  // Takes only ids that are in the active scene, as the result is dereferenced straight away.
  Element& Find(const std::string& id) { return *app->ActiveScene().Find(id); }
};

// Opening the panel shows "inside" but not "off". Closing it writes nothing, and opening it again
// counts as a new activation; the journal is not cleared between the two checks.
TEST_F(ActivationTest, EachActivationThatShowsAnElementTellsTheBehavioursItShows) {
  Find("panel").SetActive(true);
  Find("panel").SetActive(true);  // already active: no change, no call
  EXPECT_EQ(Journal(), (Words{"activate inside"}));
  Find("panel").SetActive(false);
  Find("panel").SetActive(true);
  EXPECT_EQ(Journal(), (Words{"activate inside", "activate inside"}));
}

TEST_F(ActivationTest, AnActivationThatShowsNothingTellsNobody) {
  Find("inside").SetActive(false);
  Find("inside").SetActive(true);  // its panel is still closed
  Find("shown").SetActive(true);   // already shown
  EXPECT_EQ(Journal(), Words{});
  // Sets the element's own flag while the panel is still closed, so nobody is told yet. Opening
  // the panel then shows both probes, and they are told in layout order.
  Find("off").SetActive(true);
  Find("panel").SetActive(true);
  EXPECT_EQ(Journal(), (Words{"activate inside", "activate off"}));
}

}  // namespace
