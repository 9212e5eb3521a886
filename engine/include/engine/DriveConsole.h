#pragma once
// The automation console: one JSON command per line on the input, one JSON reply per line on
// the output. Commands that belong to the app (ads, consent) are added by it.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "engine/App.h"
#include "platform/Json.h"

namespace engine {

class DriveConsole {
 public:
  using Command = std::function<platform::Json(const platform::Json& command)>;
  explicit DriveConsole(App& app);

  // An app command, chosen by its key ("ad", "consent"); its reply gets "ok" unless it has one.
  void AddCommand(std::string key, Command command);
  // Reads until end of input or {"quit": true}; returns the exit status.
  int Run(std::istream& in, std::ostream& out);
  platform::Json Handle(const std::string& line);

 private:
  App& app;
  std::map<std::string, Command> commands;
};

}  // namespace engine
