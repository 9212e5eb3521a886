#pragma once
// The few words a test drives the automation console with, as a player would: press, wait,
// look. A fixture derives from it and answers ConsoleReply from its app's console: in the
// test's own process (InProcessGame.h) or in another (the real program).
#include <gtest/gtest.h>

#include <string>

#include "platform/Json.h"

class ConsoleClient {
 protected:
  using Json = platform::Json;

  virtual ~ConsoleClient() = default;

  // The console's reply to one command.
  virtual Json ConsoleReply(const Json& command) = 0;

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
};
