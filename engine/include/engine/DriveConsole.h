#pragma once
// The automation console: one JSON command per line on the input, one JSON reply per line on
// the output. Commands that belong to the app (ads, consent) are added by it.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "platform/Json.h"

namespace engine {

class App;
class Behaviour;
class Element;

class DriveConsole {
 public:
  using Command = std::function<platform::Json(const platform::Json& command)>;
  // Collects the log's lines from now on (and switches the log on) for the log command.
  explicit DriveConsole(App& app);
  ~DriveConsole();
  DriveConsole(const DriveConsole&) = delete;
  DriveConsole& operator=(const DriveConsole&) = delete;

  // An app command, chosen by its key ("ad", "consent"); its reply gets "ok" unless it has one.
  void AddCommand(std::string key, Command command);
  // Reads until end of input or {"quit": true}; returns the exit status.
  int Run(std::istream& in, std::ostream& out);
  platform::Json Handle(const std::string& line);

 private:
  // The built-in commands, by job: clock, input, looking, controllers' fields, scenes, outside.
  void AddBuiltInCommands();
  void AddClockCommands();
  void AddInputCommands();
  void AddLookingCommands();
  void AddFieldCommands();
  void AddSceneCommands();
  void AddOutsideCommands();
  platform::Json SceneReply() const;
  Element& FindElement(const platform::Json& id) const;
  Behaviour& FindBehaviour(const std::string& className) const;

  App& app;
  std::map<std::string, Command> commands;
  int logSink = -1;
  platform::Json logLines = platform::Json::array();  // since the last log command
  bool quitAsked = false;
};

}  // namespace engine
