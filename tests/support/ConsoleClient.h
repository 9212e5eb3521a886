#pragma once
// The automation console in the test's own process, and the few words a test drives it with,
// as a player would: press, wait, look. A fixture derives from it and points `console` at its
// app's console (InProcessGame.h does). A fixture whose console runs in another process (the
// real program) answers ConsoleReply itself instead.
#include <gtest/gtest.h>

#include <string>

#include "engine/DriveConsole.h"
#include "platform/Json.h"

class ConsoleClient {
 protected:
  using Json = platform::Json;

  virtual ~ConsoleClient() = default;

  // The console's reply to one command.
  virtual Json ConsoleReply(const Json& command) { return console->Handle(command.dump()); }

  // Every command a test sends is one the console must take.
  Json Do(const Json& command) {
    Json reply = ConsoleReply(command);
    EXPECT_TRUE(reply.value("ok", false)) << command.dump() << " -> " << reply.dump();
    return reply;
  }
  // The id of the element that took the click, or "" when none did.
  std::string Press(const std::string& id) {
    Json hit = Do({{"press", id}})["hit"];
    return hit.is_string() ? hit.get<std::string>() : "";
  }
  void Tick(double seconds) { Do({{"tick", seconds}}); }
  void Frame(double seconds) { Do({{"frame", seconds}}); }
  Json Get(const std::string& id) { return Do({{"get", id}})["element"]; }
  bool Visible(const std::string& id) { return Get(id)["visible"].get<bool>(); }
  std::string Text(const std::string& id) { return Get(id)["text"].get<std::string>(); }
  std::string Picture(const std::string& id) {
    Json picture = Get(id)["picture"];
    return picture.is_string() ? picture.get<std::string>() : "";
  }
  // The fields of the live behaviour of that class.
  Json Fields(const std::string& className) { return Do({{"state", className}})["fields"]; }
  std::string Scene() { return Do({{"scene", true}})["scene"]; }

  engine::DriveConsole* console = nullptr;  // the in-process app's, while it runs
};
