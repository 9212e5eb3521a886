// The console's commands under a fuzzer, in the whole app (DrivenApp: a stored profile, ads that
// load). An input is one byte that picks the screen to open and lines of commands after it.
// Beside never crashing or leaking, every line gets a reply that is an object with a true or
// false "ok", an error in words when false, and that can be written out.
//
// Left out, as no player can do them: "set" (writes a controller's fields directly, for
// setting up a case), "quit", and waits of more than a minute (they only take long).
#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "DrivenApp.h"
#include "FuzzInput.h"
#include "platform/Json.h"

namespace {

using platform::Json;

bool LeftOut(const std::string& line) {
  Json command;
  try {
    command = Json::parse(line);
  } catch (const Json::exception&) {
    return false;  // the console's to refuse
  }
  if (!command.is_object()) return false;
  if (command.contains("set") || command.contains("quit")) return true;
  const Json tick = command.value("tick", Json());
  return tick.is_number() && tick.get<double>() > 60;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static DrivenApp& app = *new DrivenApp({"--seed", "5", "--ads", "ready", "--consent", "not-required", "--consent-form", "none"},
                                         DrivenApp::Profile::Stored);  // one app for the whole run
  static const std::array<const char*, 7> screens{"menu", "game", "player", "rank", "rules", "trip", "loader"};
  if (size == 0) return 0;
  Json opened = app.Console().Handle(Json{{"open", screens[data[0] % screens.size()]}}.dump());
  Require(opened.value("ok", false), "every screen opens");

  std::istringstream lines(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::string line;
  while (std::getline(lines, line)) {
    if (LeftOut(line)) continue;
    const Json reply = app.Console().Handle(line);
    Require(reply.is_object() && reply.contains("ok") && reply["ok"].is_boolean(), "a reply has a true or false \"ok\"");
    if (!reply["ok"].get<bool>()) Require(reply.contains("error") && reply["error"].is_string(), "a refusal says why");
    reply.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return 0;
}
