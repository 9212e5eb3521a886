// The automation console.
//
//   helpers        argument checks, element trees as JSON
//   life           the log sink
//   lookup         elements by id, behaviours by class
//   commands       clock, input, looking, controllers, scenes, outside world
//   dispatch       one line to one reply; the read loop
#include "engine/DriveConsole.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/App.h"
#include "engine/Keys.h"
#include "engine/ShortestFloat.h"
#include "platform/Log.h"

namespace engine {

namespace {

using platform::Json;

// A command that cannot be carried out; its message is the reply's error.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The checks run in this order because get<double>() on a value that is no number would throw the
// JSON library's own error instead of this one. Zero passes: "tick": 0 runs no frame, "frame": 0
// runs one frame of no length.
double Seconds(const Json& value, const char* command) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
    throw CommandError(std::string(command) + " takes a number of seconds, 0 or more");
  return value.get<double>();
}

// Returns a reference into the JSON value, not a copy, so the value must outlive its use. The
// commands pass members of the command object, which lives until the handler returns.
const std::string& TextArgument(const Json& value, const char* what) {
  if (!value.is_string()) throw CommandError(std::string(what) + " must be text");
  return value.get_ref<const std::string&>();
}

// Clock readings to the microsecond, so that summed frame times read as the seconds asked for.
double Rounded(double seconds) { return std::round(seconds * 1e6) / 1e6; }

// Walks the tree depth first. The virtual DescribeState adds what each kind has to tell, and
// children keep their stored order, the last one in front. An element without children still gets
// an empty array, so a reader can rely on the key.
Json Describe(const Element& element) {
  Json state = Json::object();
  element.DescribeState(state);
  Json children = Json::array();
  for (const auto& child : element.Children()) children.push_back(Describe(*child));
  state["children"] = std::move(children);
  return state;
}

template <class T>
T& As(Element& element, const std::string& id, const char* kindName) {
  // The cast tests the object's real class, so naming a button where a slider is needed gives an
  // error reply.
  auto* typed = dynamic_cast<T*>(&element);
  if (!typed) throw CommandError("element '" + id + "' is no " + kindName);
  return *typed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

DriveConsole::DriveConsole(App& app) : app(app) {
  platform::SetLogEnabled(true);
  // The sink captures this, so it must not outlast the console; the destructor removes it. Lines
  // pile up in logLines until a "log" command takes them.
  logSink = platform::AddLogSink([this](platform::LogLevel level, std::string_view text) {
    logLines.push_back({{"level", level == platform::LogLevel::Error ? "error" : "info"}, {"text", std::string(text)}});
  });
  AddBuiltInCommands();
}

DriveConsole::~DriveConsole() { platform::RemoveLogSink(logSink); }

// A key that is already there gets the new command in place of the old. The built-in ones are
// added in the constructor, so a later call can replace them too.
void DriveConsole::AddCommand(std::string key, Command command) { commands[std::move(key)] = std::move(command); }

// ---------------------------------------------------------------------------------------------
// Lookup

Element& DriveConsole::FindElement(const Json& value) const {
  // Scenes are searched in a fixed order and the first match wins: an id that is in both the
  // active scene and the overlay means the active scene's element.
  const std::string& id = TextArgument(value, "an element id");
  for (Scene* scene : {&app.ActiveScene(), &app.PersistentScene(), &app.OverlayScene()})
    if (Element* element = scene->Find(id)) return *element;
  throw CommandError("no element with id '" + id + "'");
}

Behaviour& DriveConsole::FindBehaviour(const std::string& className) const {
  for (Scene* scene : {&app.ActiveScene(), &app.PersistentScene(), &app.OverlayScene()})
    if (Behaviour* behaviour = scene->FindBehaviourByClass(className)) return *behaviour;
  throw CommandError("no live " + className);
}

// ---------------------------------------------------------------------------------------------
// Commands

void DriveConsole::AddBuiltInCommands() {
  AddClockCommands();
  AddInputCommands();
  AddLookingCommands();
  AddFieldCommands();
  AddSceneCommands();
  AddOutsideCommands();
}

// The clock's time and the scene after frames ran.
Json DriveConsole::SceneReply() const {
  // "paused" is written only while the app is paused; a reader takes its absence as false.
  Json reply{{"time", Rounded(app.Time())}, {"scene", app.ActiveScene().Name()}};
  if (app.Paused()) reply["paused"] = true;
  return reply;
}

void DriveConsole::AddClockCommands() {
  commands["tick"] = [this](const Json& c) {
    double seconds = Seconds(c["tick"], "tick");
    // Frames end on whole sixtieths from the start, the last one at the very end; counted on
    // the platform's clock, which moves while the app stands still under an ad.
    constexpr double frame = 1.0 / 60;
    // Both ends are fixed before the first frame runs, so the target does not move with the clock
    // that the frames advance.
    double start = app.PlatformTime(), end = start + seconds;
    // Rounds up, so a part of a sixtieth gets its own shorter frame: 0.02 s is 1.2 frames and runs
    // as 2. The small subtraction absorbs rounding in the division; without it a quotient a hair
    // above 30 would add a 31st frame of almost no length.
    auto frames = static_cast<long long>(std::ceil(seconds / frame - 1e-9));
    for (long long k = 1; k <= frames; ++k) {
      // Each end is counted from the start rather than from the frame before, so rounding does not
      // add up over a long tick. The frame then gets whatever is left between the clock and that
      // end.
      double frameEnd = k == frames ? end : start + static_cast<double>(k) * frame;
      app.RunFrame(frameEnd - app.PlatformTime());
    }
    return SceneReply();
  };
  commands["frame"] = [this](const Json& c) {
    app.RunFrame(Seconds(c["frame"], "frame"));
    return SceneReply();
  };
}

void DriveConsole::AddInputCommands() {
  // The click goes to the place, not to the element: whatever a click at that centre reaches takes
  // it. The reply names what was hit, which may differ from the id asked for, or is null when
  // there is nothing to name.
  commands["press"] = [this](const Json& c) {
    // A part without an id (a panel's backdrop) is named by the nearest element above it with one.
    Element* hit = app.Click(FindElement(c["press"]).WorldPosition());
    while (hit && hit->Id().empty()) hit = hit->Parent();
    return Json{{"hit", hit ? Json(hit->Id()) : Json()}};
  };
  // The pointer moves to an element's centre or a layout point, its button held or let go.
  commands["pointer"] = [this](const Json& c) {
    const Json& target = c["pointer"];
    // Each command builds a new state, and nothing carries over from the last one. To drag, every
    // move must repeat "held": true; leaving it out lets the button go.
    PointerState state;
    if (target.is_array() && target.size() == 2 && target[0].is_number() && target[1].is_number())
      state.at = {target[0].get<float>(), target[1].get<float>()};
    else if (target.is_string())
      state.at = FindElement(target).WorldPosition();
    else
      throw CommandError("pointer takes an element id or [x, y]");
    // Read as plain JSON rather than as bool and string, so that a wrong type reaches the checks
    // below and gets their message.
    const Json held = c.value("held", Json(false));
    const Json button = c.value("button", Json("left"));
    if (!held.is_boolean()) throw CommandError("\"held\" must be true or false");
    if (button != "left" && button != "right") throw CommandError("\"button\" is \"left\" or \"right\"");
    (button == "left" ? state.leftHeld : state.rightHeld) = held.get<bool>();
    app.MovePointer(state);
    return Json::object();
  };
  // "back" goes down in the next frame; every other key acts at once, as a press does.
  commands["key"] = [this](const Json& c) {
    const std::string& name = TextArgument(c["key"], "a key name");
    if (name == "back") {
      // Nothing has taken the key yet, so the reply has no "hit"; a "frame" or a "tick" must
      // follow for it to act.
      app.PressBackNextFrame();
      return Json::object();
    }
    if (!IsKeyName(name))
      throw CommandError("no key named '" + name + "': back, a to z, 0 to 9, space, return, backspace, left, right, up, down");
    // The hit is what took the key: the field being typed into, the control that the focus is on
    // or moved to, or the element that the key clicked.
    Element* hit = app.PressKey(name);
    while (hit && hit->Id().empty()) hit = hit->Parent();
    return Json{{"hit", hit ? Json(hit->Id()) : Json()}};
  };
  commands["slide"] = [this](const Json& c) {
    const std::string& id = TextArgument(c["slide"], "an element id");
    // Works on the slider itself, not through a click, so a cover or an inactive panel does not
    // stop it as it would stop "press".
    auto& slider = As<Slider>(FindElement(c["slide"]), id, "slider");
    if (!c.contains("value") || !c["value"].is_number()) throw CommandError("slide needs a number \"value\"");
    slider.SetValue(c["value"].get<float>());
    // Replies with the value the slider took, not the one asked for: 12 on a slider from 0 to 10
    // reads back as 10.
    return Json{{"value", ShortestDouble(slider.Value())}};
  };
  commands["toggle"] = [this](const Json& c) {
    auto& toggle = As<Toggle>(FindElement(c["toggle"]), TextArgument(c["toggle"], "an element id"), "toggle");
    // Flips the toggle directly, whatever covers it; its handlers run as part of SetOn.
    toggle.SetOn(!toggle.IsOn());
    return Json{{"on", toggle.IsOn()}};
  };
  commands["type"] = [this](const Json& c) {
    auto& input = As<InputField>(FindElement(c["type"]), TextArgument(c["type"], "an element id"), "input field");
    if (!c.contains("text")) throw CommandError("type needs \"text\"");
    // Replaces the whole text instead of adding to it. The field cuts it to its character limit,
    // and the typing focus stays where it was.
    input.SetText(TextArgument(c["text"], "the typed text"));
    return Json::object();
  };
}

void DriveConsole::AddLookingCommands() {
  commands["get"] = [this](const Json& c) { return Json{{"element", Describe(FindElement(c["get"]))}}; };
  // Shows the active scene only; elements of the persistent and overlay scenes are seen through
  // "get" with their id.
  commands["dump"] = [this](const Json&) { return Json{{"element", Describe(app.ActiveScene().Root())}}; };
}

// Controllers' data fields.
void DriveConsole::AddFieldCommands() {
  commands["state"] = [this](const Json& c) {
    Fields fields;
    FindBehaviour(TextArgument(c["state"], "a class name")).DescribeFields(fields);
    Json values = Json::object();
    for (const auto& entry : fields.Entries()) values[entry.name] = entry.get();
    return Json{{"fields", std::move(values)}};
  };
  commands["set"] = [this](const Json& c) {
    const Json& writes = c["set"];
    if (!writes.is_object()) throw CommandError("set takes {\"CLASS.FIELD\": value, ...}");
    // Every name is checked before anything is written.
    std::vector<std::pair<Fields::Setter, const Json*>> setters;
    // Keeps every Fields on the heap until the command ends, so none moves or goes away before the
    // setters taken from it have run.
    std::vector<std::unique_ptr<Fields>> described;
    for (const auto& [key, value] : writes.items()) {
      // Splits at the first dot: "Game.score" is field score of class Game, and further dots stay
      // in the field's name.
      auto dot = key.find('.');
      if (dot == std::string::npos) throw CommandError("'" + key + "' is not CLASS.FIELD");
      Behaviour& behaviour = FindBehaviour(key.substr(0, dot));
      auto& fields = *described.emplace_back(std::make_unique<Fields>());
      behaviour.DescribeFields(fields);
      std::string field = key.substr(dot + 1);
      auto entry = std::find_if(fields.Entries().begin(), fields.Entries().end(),
                                [&](const Fields::Entry& e) { return e.name == field; });
      if (entry == fields.Entries().end()) throw CommandError(key.substr(0, dot) + " has no field " + field);
      // A field described without a setter can be read with "state" but not written.
      if (!entry->set) throw CommandError(key + " cannot be written");
      setters.emplace_back(entry->set, &value);
    }
    // Only names were checked above; whether a value fits is left to the setter.
    for (auto& [set, value] : setters) set(*value);
    return Json::object();
  };
}

void DriveConsole::AddSceneCommands() {
  commands["open"] = [this](const Json& c) {
    const Json& target = c["open"];
    // A whole number opens a scene by its number, a text by its name.
    if (target.is_number_integer()) app.OpenScene(target.get<int>());
    else app.OpenScene(TextArgument(target, "a scene name"));
    // Loads now instead of in a later frame, so that the error and the scene name read below
    // belong to this load.
    app.ApplySceneLoad();
    if (!app.LastLoadError().empty()) throw CommandError(app.LastLoadError());
    return Json{{"scene", app.ActiveScene().Name()}};
  };
  commands["scene"] = [this](const Json&) {
    // "quit" tells whether the app asked to end. That is separate from quitAsked, which ends the
    // console's own loop.
    return Json{{"scene", app.ActiveScene().Name()}, {"quit", app.QuitRequested()}};
  };
}

// The outside world: the pages opened, the log, the end.
void DriveConsole::AddOutsideCommands() {
  commands["opened"] = [this](const Json&) {
    // Only a recording browser knows what was opened; with another kind the list is empty. Reading
    // does not clear it, unlike the log.
    auto* recording = dynamic_cast<platform::RecordingBrowser*>(&app.GetBrowser());
    return Json{{"urls", recording ? Json(recording->opened) : Json::array()}};
  };
  commands["clipboard"] = [this](const Json&) {
    const std::optional<std::string> text = app.ClipboardText();
    // Null means that there is no text, which differs from an empty text.
    return Json{{"text", text ? Json(*text) : Json(nullptr)}};
  };
  commands["log"] = [this](const Json&) {
    // Takes the lines and leaves an empty array in one step, so each line is reported once.
    Json lines = std::exchange(logLines, Json::array());
    return Json{{"lines", std::move(lines)}};
  };
  commands["quit"] = [this](const Json& c) {
    // Any value but false ends the loop, null and 0 included. Run still writes this command's
    // reply first.
    quitAsked = c["quit"] != false;
    return Json::object();
  };
}

// ---------------------------------------------------------------------------------------------
// Dispatch

Json DriveConsole::Handle(const std::string& line) {
  auto failure = [](const std::string& why) { return Json{{"ok", false}, {"error", why}}; };
  Json command;
  try {
    // Parsed in a try of its own, so that a syntax error is told apart from a command that failed.
    command = Json::parse(line);
  } catch (const Json::exception& e) {  // a syntax error, or a number too large for a double
    return failure(std::string("bad JSON: ") + e.what());
  }
  if (!command.is_object()) return failure("a command is a JSON object");
  const Command* chosen = nullptr;
  std::string chosenKey;
  for (const auto& [key, value] : command.items()) {
    (void)value;
    // Keys that name no command are taken as arguments, such as "value" beside "slide". An
    // argument must therefore never share its name with a command, or the line counts as two
    // commands.
    auto it = commands.find(key);
    if (it == commands.end()) continue;
    if (chosen) return failure("one command per line: both " + chosenKey + " and " + key);
    chosen = &it->second;
    chosenKey = key;
  }
  if (!chosen) return failure("unknown command: " + line);
  try {
    Json reply = (*chosen)(command);
    // An added command may return something other than an object; it becomes an empty one, so that
    // "ok" can be set. A handler that sets "ok" itself keeps its value.
    if (!reply.is_object()) reply = Json::object();
    if (!reply.contains("ok")) reply["ok"] = true;
    return reply;
  } catch (const std::exception& e) {
    // Everything a handler throws as a standard exception ends here as an error reply, so one
    // failed command does not end the session.
    return failure(e.what());
  }
}

int DriveConsole::Run(std::istream& in, std::ostream& out) {
  std::string line;
  // quitAsked is tested first, so that after "quit" the loop does not wait for another line.
  while (!quitAsked && std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // The reply stays on one line, since dump without indentation escapes line breaks inside
    // texts. Broken UTF-8 is replaced because dump would otherwise throw, here outside Handle's
    // try. The flush lets a program that waits for the reply go on.
    out << Handle(line).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
  }
  return 0;
}

}  // namespace engine
