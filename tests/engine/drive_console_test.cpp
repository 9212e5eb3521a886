// The automation console: every command's reply, the tick arithmetic, mistakes that are
// answered with ok:false, and the read loop.
#include <gtest/gtest.h>

#include <sstream>

#include "EngineTesting.h"
#include "engine/DriveConsole.h"

namespace {

using namespace engine;
using engine_testing::Journal;
using engine_testing::Json;
using Words = std::vector<std::string>;

// Each rect reads x, y, width, height, with the position counted from the parent's centre: play at
// 0, 0 inside panel at 0, 100 has its centre at 0, 100, which the pointer test expects. The order
// matters too: shield comes after panel and veil after login, so once they are active they take
// the clicks meant for what lies under them. The dump test counts the nine top-level entries and
// expects panel to be the second.
const char* menuLayout = R"([
  {"id": "manager", "kind": "element", "behaviours": [{"class": "Probe"}]},
  {"id": "panel", "kind": "group", "alpha": 0.5, "rect": [0, 100, 400, 400], "children": [
    {"id": "title", "name": "tytul", "kind": "text", "text": "Teleturniej", "rect": [0, 150, 300, 60], "color": [1, 0, 0, 1]},
    {"id": "play", "kind": "button", "picture": "menu/play", "rect": [0, 0, 200, 100],
     "behaviours": [{"class": "Clicker"}]}
  ]},
  {"id": "shield", "kind": "cover", "active": false, "rect": [0, 100, 720, 400]},
  {"id": "volume", "kind": "slider", "rect": [0, -300, 400, 40], "min": 0, "max": 10, "whole": true},
  {"id": "smooth", "kind": "slider", "rect": [0, -400, 400, 40]},
  {"id": "sound", "kind": "toggle", "rect": [0, -500, 60, 60]},
  {"id": "login", "kind": "input", "limit": 5, "rect": [0, -600, 300, 60]},
  {"id": "rows", "kind": "list", "template": {"id": "cell", "kind": "text"}},
  {"id": "veil", "kind": "group", "active": false, "rect": [0, -600, 720, 100], "children": [
    {"kind": "image", "clicks": true, "rect": [0, 0, 720, 100]}
  ]}
])";

// Each test talks to the console in JSON text and checks either the reply or what the command did
// to the app behind it.
class ConsoleTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The order gives the build positions: menu is 0 and game is 1. The tests count on menu being
    // the scene that Start opens, and on nothing standing at position 7.
    MakeApp({{"menu", Json::parse(menuLayout)}, {"game", Json::array({{{"id", "board"}, {"kind", "group"}}})}});
    console = std::make_unique<DriveConsole>(*app);
    app->Start();
  }
  // The command is turned into text first, so it goes through the console's own parser just like a
  // line read from its input.
  Json Send(const Json& command) { return console->Handle(command.dump()); }
  // Checks with EXPECT rather than ASSERT because the function returns a value, and gtest's ASSERT
  // macros work only in void functions. After a refusal the test therefore goes on with the failed
  // reply, and the message shows both the command and the answer.
  Json SendOk(const Json& command) {
    Json reply = Send(command);
    EXPECT_EQ(reply["ok"], true) << command.dump() << " -> " << reply.dump();
    return reply;
  }
  std::unique_ptr<DriveConsole> console;
};

// Lines go straight to Handle, not through Send, since some of them are not JSON at all and could
// not be built as a Json value.
TEST_F(ConsoleTest, MistakesAreAnsweredNeverFatal) {
  // Each pair is an input line and a piece of the error it must produce. 1e999 is too large for a
  // double, so it counts as bad JSON instead of becoming infinity. The id cell exists only in the
  // template of rows, so it is not found while the list has no rows.
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "bad JSON"},
      {R"({"frame": 1e999})", "bad JSON"},
      {"[1, 2]", "a command is a JSON object"},
      {"{}", "unknown command"},
      {R"({"jump": 1})", "unknown command"},
      {R"({"tick": 1, "frame": 1})", "one command per line"},
      {R"({"tick": -1})", "0 or more"},
      {R"({"tick": "soon"})", "0 or more"},
      {R"({"frame": null})", "0 or more"},
      {R"({"press": "ghost"})", "no element with id 'ghost'"},
      {R"({"press": 3})", "must be text"},
      {R"({"get": "ghost"})", "no element with id 'ghost'"},
      {R"({"get": "cell"})", "no element with id 'cell'"},
      {R"({"key": "enter"})", "back"},
      {R"({"slide": "title", "value": 3})", "no slider"},
      {R"({"slide": "volume"})", "\"value\""},
      {R"({"toggle": "play"})", "no toggle"},
      {R"({"type": "title", "text": "x"})", "no input field"},
      {R"({"type": "login"})", "\"text\""},
      {R"({"state": "Nobody"})", "no live Nobody"},
      {R"({"set": {"Probe.nothing": 1}})", "no field nothing"},
      {R"({"set": {"Probe.host": "x"}})", "cannot be written"},
      {R"({"set": {"counter": 1}})", "CLASS.FIELD"},
      {R"({"set": {"Probe.counter": "many"}})", "number"},
      {R"({"set": 5})", "CLASS.FIELD"},
      {R"({"pointer": "ghost"})", "no element with id 'ghost'"},
      {R"({"pointer": [1]})", "an element id or [x, y]"},
      {R"({"pointer": [1, 2], "held": 1})", "\"held\""},
      {R"({"pointer": [1, 2], "button": "middle"})", "\"button\""},
      {R"({"open": "nowhere"})", "no scene named 'nowhere'"},
      {R"({"open": 7})", "no scene at build position 7"},
  };
  for (const auto& [line, words] : cases) {
    Json reply = console->Handle(line);
    EXPECT_EQ(reply["ok"], false) << line;
    // An ASSERT, because reading a missing or non-text error as a string in the next check would
    // throw.
    ASSERT_TRUE(reply["error"].is_string()) << line;
    EXPECT_NE(reply["error"].get<std::string>().find(words), std::string::npos) << line << " -> " << reply.dump();
  }
  // After the whole run of mistakes the console still answers, and the failed open commands have
  // left the scene as it was.
  EXPECT_EQ(SendOk({{"scene", true}})["scene"], "menu");
}

// One tick and what it should cause: how many frames run and how long the last of them is. The
// last length is not checked when no frame runs.
struct TickCase {
  double seconds;
  int frames;
  double lastFrame;
};

TEST_F(ConsoleTest, TickRunsSixtiethsAndAShorterLastFrame) {
  // A tick is cut into frames of 1/60 s and the rest becomes a shorter last frame: 0.04 s gives
  // two full frames, about 0.0333 s, and a third of about 0.0067 s. Half a second must give
  // exactly 30, with no extra sliver of a frame from rounding.
  const TickCase cases[] = {{0, 0, 0}, {1.0 / 60, 1, 1.0 / 60}, {0.04, 3, 0.04 - 2.0 / 60}, {0.5, 30, 1.0 / 60}, {1, 60, 1.0 / 60}};
  double total = 0;
  for (const auto& c : cases) {
    // The backend's counter runs on through all the cases, so each one is judged by the
    // difference.
    int before = backend->frames;
    Json reply = SendOk({{"tick", c.seconds}});
    total += c.seconds;
    EXPECT_EQ(backend->frames - before, c.frames) << c.seconds;
    if (c.frames > 0) {
      EXPECT_NEAR(app->DeltaTime(), c.lastFrame, 1e-12) << c.seconds;
    }
    // The reply's time is the running total rounded to microseconds: after the first three cases
    // it is 0.056667.
    EXPECT_DOUBLE_EQ(reply["time"].get<double>(), std::round(total * 1e6) / 1e6) << c.seconds;
    EXPECT_EQ(reply["scene"], "menu");
  }
}

TEST_F(ConsoleTest, TicksLandExactlyOnTheirEnd) {
  // Each 0.1 s is six frames of 1/60 s. A hundred ticks would add up any small error at their
  // ends, and the total may be off by no more than a nanosecond.
  for (int i = 0; i < 100; ++i) SendOk({{"tick", 0.1}});
  EXPECT_NEAR(app->Time(), 10, 1e-9);
}

TEST_F(ConsoleTest, FrameRunsOneFrameOfTheGivenLength) {
  // The length is taken whole; a tick of the same 0.25 s would be cut into 15 frames.
  Json reply = SendOk({{"frame", 0.25}});
  EXPECT_EQ(backend->frames, 1);
  EXPECT_EQ(reply["time"], 0.25);
}

TEST_F(ConsoleTest, PressClicksTheElementsCentreAndNamesWhatTookIt) {
  EXPECT_EQ(SendOk({{"press", "play"}})["hit"], "play");
  // The second entry comes from the behaviour on play, so the press really ran the button and did
  // not just name it.
  EXPECT_EQ(Journal(), (Words{"create manager", "press play"}));
  // When nothing at the point takes the click, the press still succeeds and hit is null.
  EXPECT_EQ(SendOk({{"press", "rows"}})["hit"], nullptr);
  // Shield spans y from -100 to 300, so it lies over the centres of both play, at 100, and title,
  // at 250.
  app->ActiveScene().Find("shield")->SetActive(true);
  EXPECT_EQ(SendOk({{"press", "play"}})["hit"], "shield");
  EXPECT_EQ(SendOk({{"press", "title"}})["hit"], "shield");
  // Still two entries: the press on play that shield took did not reach the button under it.
  EXPECT_EQ(Journal().size(), 2u);
  // A part without an id of its own is named by the nearest element above it that has one.
  app->ActiveScene().Find("veil")->SetActive(true);
  // Login's centre at 0, -600 is also the middle of the image inside veil, which comes later in
  // the tree and takes clicks. That image has no id.
  EXPECT_EQ(SendOk({{"press", "login"}})["hit"], "veil");
}

TEST_F(ConsoleTest, BackGoesDownInTheNextFrameOnly) {
  std::vector<bool> seen;
  // Notes the key's state once in each frame, so the list also shows how many frames have run.
  app->AddFrameHook([&](double) { seen.push_back(app->BackKeyDown()); });
  SendOk({{"key", "back"}});
  // The key command only prepares the press; it runs no frame by itself.
  EXPECT_TRUE(seen.empty());
  // Three frames: the key is down in the first and up again in the other two without another
  // command.
  SendOk({{"tick", 3.0 / 60}});
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

TEST_F(ConsoleTest, PointerMovesToAnElementOrAPointWithItsButtonHeldOrLetGo) {
  struct Case {
    Json command;
    Vec2 at;
    bool left, right;
  };
  // The cases share one app and run in order. The second has no held, and that lets go of the left
  // button the first one pressed. Without a button name, held means the left one.
  const Case cases[] = {
      {{{"pointer", "play"}, {"held", true}}, {0, 100}, true, false},
      {{{"pointer", {-20, 35.5}}}, {-20, 35.5}, false, false},
      {{{"pointer", {5, 6}}, {"held", true}, {"button", "right"}}, {5, 6}, false, true},
  };
  for (const auto& c : cases) {
    SendOk(c.command);
    SendOk({{"tick", 1.0 / 60}});  // a frame keeps it: the test backend has no pointer of its own
    const PointerState& pointer = app->Pointer();
    EXPECT_EQ(pointer.at.x, c.at.x) << c.command.dump();
    EXPECT_EQ(pointer.at.y, c.at.y) << c.command.dump();
    EXPECT_EQ(pointer.Held(PointerButton::Left), c.left) << c.command.dump();
    EXPECT_EQ(pointer.Held(PointerButton::Right), c.right) << c.command.dump();
  }
}

// The console sees a held button as the painter does; a console key holds nothing.
TEST_F(ConsoleTest, AButtonHeldByThePointerReadsHeldUntilItIsLetGo) {
  SendOk({{"pointer", "play"}, {"held", true}});
  SendOk({{"tick", 1.0 / 60}});
  EXPECT_EQ(SendOk({{"get", "play"}})["element"]["held"], true);
  SendOk({{"pointer", "play"}, {"held", false}});
  SendOk({{"tick", 1.0 / 60}});
  // For a button that is not held the key is left out of the description altogether, not set to
  // false.
  EXPECT_FALSE(SendOk({{"get", "play"}})["element"].contains("held"));
}

TEST_F(ConsoleTest, SlideClampsRoundsAndRunsTheChangeHandlers) {
  std::vector<float> seen;
  dynamic_cast<Slider&>(*app->ActiveScene().Find("volume")).AddChangeHandler([&](float v) { seen.push_back(v); });
  // Volume takes whole numbers from 0 to 10, so 3.6 is rounded to 4, and 25 in the next command is
  // cut to 10.
  EXPECT_EQ(SendOk({{"slide", "volume"}, {"value", 3.6}})["value"], 4);
  EXPECT_EQ(SendOk({{"slide", "volume"}, {"value", 25}})["value"], 10);
  // The comparison is with the double 0.3, so a float widened as it stands, about 0.30000001,
  // would not pass.
  EXPECT_EQ(SendOk({{"slide", "smooth"}, {"value", 0.3}})["value"], 0.3);
  // The handler gets the values after rounding and clamping. It sits on volume alone, so the move
  // of smooth is not in the list.
  EXPECT_EQ(seen, (std::vector<float>{4, 10}));
}

TEST_F(ConsoleTest, ToggleAndTypeActAsTheUserWould) {
  EXPECT_EQ(SendOk({{"toggle", "sound"}})["on"], true);
  EXPECT_EQ(SendOk({{"toggle", "sound"}})["on"], false);
  SendOk({{"type", "login"}, {"text", "Świętokrzyskie"}});
  // The limit of 5 counts characters, not bytes: these five letters take seven bytes in UTF-8.
  EXPECT_EQ(SendOk({{"get", "login"}})["element"]["text"], "Święt");
}

TEST_F(ConsoleTest, GetDescribesTheElementAndItsChildren) {
  Json panel = SendOk({{"get", "panel"}})["element"];
  EXPECT_EQ(panel["kind"], "group");
  EXPECT_EQ(panel["y"], 100);
  EXPECT_EQ(panel["w"], 400);
  ASSERT_EQ(panel["children"].size(), 2u);
  Json title = panel["children"][0];
  EXPECT_EQ(title["id"], "title");
  EXPECT_EQ(title["name"], "tytul");
  EXPECT_EQ(title["text"], "Teleturniej");
  EXPECT_EQ(title["font"], "fonts/main");
  EXPECT_EQ(title["color"], Json({1, 0, 0, 1}));
  // The layout gives title no alpha of its own; the 0.5 comes from panel, so the reply tells the
  // alpha the element is drawn with.
  EXPECT_EQ(title["alpha"], 0.5);
  EXPECT_EQ(title["visible"], true);
  Json play = panel["children"][1];
  EXPECT_EQ(play["picture"], "menu/play");
  EXPECT_EQ(play["enabled"], true);
  Json shield = SendOk({{"get", "shield"}})["element"];
  EXPECT_EQ(shield["active"], false);
  EXPECT_EQ(shield["visible"], false);
}

TEST_F(ConsoleTest, ElementsThatCodeAddsAnywhereAreFoundByTheirIds) {
  auto& blanket = app->Overlay().AddChild(std::make_unique<Cover>());
  blanket.SetId("blanket");
  EXPECT_EQ(SendOk({{"get", "blanket"}})["element"]["kind"], "cover");
  EXPECT_EQ(SendOk({{"press", "blanket"}})["hit"], "blanket");
  app->ActiveScene().DestroyElement(blanket);  // handed to the overlay, which holds it
  // The element is gone as soon as it is destroyed, with no frame run in between.
  EXPECT_EQ(Send({{"get", "blanket"}})["ok"], false);
}

TEST_F(ConsoleTest, GetOnAListListsItsRowsInOrder) {
  auto& rows = dynamic_cast<ScrollList&>(*app->ActiveScene().Find("rows"));
  // Each row is made from the list's template, so both carry the id cell and only their order and
  // text tell them apart.
  for (const char* text : {"pierwszy", "drugi"}) dynamic_cast<Text&>(rows.AddRow()).SetText(text);
  Json list = SendOk({{"get", "rows"}})["element"];
  ASSERT_EQ(list["children"].size(), 2u);
  EXPECT_EQ(list["children"][0]["id"], "cell");
  EXPECT_EQ(list["children"][0]["text"], "pierwszy");
  EXPECT_EQ(list["children"][1]["text"], "drugi");
}

TEST_F(ConsoleTest, DumpIsTheWholeTreeOfTheScene) {
  Json root = SendOk({{"dump", true}})["element"];
  EXPECT_EQ(root["name"], "menu");
  EXPECT_EQ(root["children"].size(), 9u);
  EXPECT_EQ(root["children"][1]["children"][1]["id"], "play");
}

TEST_F(ConsoleTest, StateAndSetReadAndWriteAControllersFields) {
  SendOk({{"tick", 2.0 / 60}});
  Json fields = SendOk({{"state", "Probe"}})["fields"];
  // The whole object is compared, so a field too many fails as well. The counter is 2 because the
  // tick ran two frames.
  EXPECT_EQ(fields, Json({{"counter", 2}, {"label", "start"}, {"host", "manager"}}));
  SendOk({{"set", {{"Probe.counter", 40}, {"Probe.label", "ustawiony"}}}});
  fields = SendOk({{"state", "Probe"}})["fields"];
  EXPECT_EQ(fields["counter"], 40);
  EXPECT_EQ(fields["label"], "ustawiony");
}

TEST_F(ConsoleTest, SetWritesNothingWhenOneNameIsWrong) {
  // The correct name stands first, so a console that wrote while still checking would leave 40
  // behind.
  Send({{"set", {{"Probe.counter", 40}, {"Probe.nothing", 1}}}});
  EXPECT_EQ(SendOk({{"state", "Probe"}})["fields"]["counter"], 0);
}

TEST_F(ConsoleTest, StateFindsSurvivorsToo) {
  app->KeepAcrossScenes(*app->ActiveScene().Find("manager"));
  SendOk({{"open", "game"}});
  // The game scene holds no Probe of its own, so the one found must be the kept manager.
  EXPECT_EQ(SendOk({{"state", "Probe"}})["fields"]["host"], "manager");
}

TEST_F(ConsoleTest, OpenChangesTheSceneAtOnce) {
  EXPECT_EQ(SendOk({{"open", "game"}})["scene"], "game");
  EXPECT_EQ(app->ActiveScene().Name(), "game");
  // A number opens by build position, and 0 is menu.
  EXPECT_EQ(SendOk({{"open", 0}})["scene"], "menu");
  // Board belongs to game alone, so its id can no longer be found after the return to menu.
  EXPECT_EQ(Send({{"get", "board"}})["ok"], false);
}

TEST_F(ConsoleTest, SceneTellsWhetherTheAppAskedToQuit) {
  EXPECT_EQ(SendOk({{"scene", true}})["quit"], false);
  app->Quit();
  EXPECT_EQ(SendOk({{"scene", true}})["quit"], true);
}

TEST_F(ConsoleTest, OpenedListsTheAddressesOldestFirst) {
  app->OpenUrl("https://example.org/a");
  app->OpenUrl("https://example.org/b");
  EXPECT_EQ(SendOk({{"opened", true}})["urls"], Json({"https://example.org/a", "https://example.org/b"}));
}

TEST_F(ConsoleTest, ClipboardTellsTheTextTheAppPutThereOrNullWhenItWasRefused) {
  EXPECT_EQ(SendOk({{"clipboard", true}})["text"], nullptr);
  EXPECT_TRUE(app->SetClipboardText("Teleturniej ✓✗·"));
  EXPECT_EQ(SendOk({{"clipboard", true}})["text"], "Teleturniej ✓✗·");
  backend->clipboardRefuses = true;
  EXPECT_FALSE(app->SetClipboardText("inny"));
  EXPECT_EQ(SendOk({{"clipboard", true}})["text"], "Teleturniej ✓✗·") << "a refused text leaves the old one";
}

TEST_F(ConsoleTest, LogReturnsTheLinesSinceItsLastUse) {
  // Empties the log of whatever the setup wrote, so that the next reply holds just the two lines
  // below.
  SendOk({{"log", true}});
  platform::LogInfo("pierwsza");
  platform::LogError("druga");
  Json lines = SendOk({{"log", true}})["lines"];
  EXPECT_EQ(lines, Json({{{"level", "info"}, {"text", "pierwsza"}}, {{"level", "error"}, {"text", "druga"}}}));
  EXPECT_TRUE(SendOk({{"log", true}})["lines"].empty());
}

TEST_F(ConsoleTest, AppCommandsGetOkUnlessTheySayOtherwise) {
  console->AddCommand("ad", [](const Json& c) { return Json{{"closed", c["ad"]}}; });
  console->AddCommand("consent", [](const Json&) { return Json{{"ok", false}, {"error", "no form"}}; });
  // The handler's reply had no ok, so the console added ok:true; the next command's own ok:false
  // is kept.
  EXPECT_EQ(Send({{"ad", "close"}}), Json({{"ok", true}, {"closed", "close"}}));
  EXPECT_EQ(Send({{"consent", "accept"}})["ok"], false);
}

TEST_F(ConsoleTest, RunAnswersEachLineAndStopsAtQuit) {
  // Six lines give three replies: the empty and the blank line are skipped, nonsense gets an
  // error, and quit is answered before the loop ends. The last tick is never read, so the clock
  // stays at 0.5.
  std::istringstream in("{\"tick\": 0.5}\n\n   \nnonsense\n{\"quit\": true}\n{\"tick\": 1}\n");
  std::ostringstream out;
  EXPECT_EQ(console->Run(in, out), 0);
  std::istringstream replies(out.str());
  std::vector<Json> lines;
  for (std::string line; std::getline(replies, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["time"], 0.5);
  EXPECT_EQ(lines[1]["ok"], false);
  EXPECT_EQ(lines[2]["ok"], true);
  EXPECT_NEAR(app->Time(), 0.5, 1e-9);
}

TEST_F(ConsoleTest, RunEndsAtTheEndOfInput) {
  // The line has no newline at its end and must still be answered before the loop returns 0.
  std::istringstream in("{\"scene\": true}");
  std::ostringstream out;
  EXPECT_EQ(console->Run(in, out), 0);
  EXPECT_EQ(Json::parse(out.str())["scene"], "menu");
}

}  // namespace
