#pragma once
// The whole app as main assembles it under --drive (AssembledGame.h), in the caller's own
// process, started: the boot scene's service object, the simulated SDKs, the console. It reads
// the same command line as the program (--seed, --ads, ...); its data folder is a fresh temp
// folder, optionally holding a stored profile so that the menu's start leads straight into a
// game.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssembledGame.h"
#include "Database/DataFiles.h"
#include "Options.h"
#include "TempFolder.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/DriveConsole.h"
#include "platform/Database.h"

class DrivenApp {
 public:
  enum class Profile { None, Stored };

  DrivenApp(std::vector<std::string> arguments, Profile profile) {
    arguments.insert(arguments.end(), {"--drive", "--data", data.Path().string()});
    ParsedOptions parsed = ParseOptions(arguments);
    if (!parsed.error.empty()) throw std::invalid_argument(parsed.error);
    DataFiles::SetDataFolder(data.Path());
    if (profile == Profile::Stored) StoreProfile();
    game = std::make_unique<AssembledGame>(parsed.options, DrivenHost());
    game->App().Start();
  }
  DrivenApp(const DrivenApp&) = delete;
  DrivenApp& operator=(const DrivenApp&) = delete;

  engine::DriveConsole& Console() { return *game->Console(); }
  engine::App& App() { return game->App(); }
  const engine::Registry& Classes() const { return game->Classes(); }

 private:
  void StoreProfile() {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    if (!db.Init()) throw std::runtime_error("the working database cannot be made");
    db.Execute("UPDATE Settings SET User_name = 'Ala', User_gender = 'k', User_avatar = '2', User_username = 'ala', "
               "User_id = '17' WHERE Id = 1");
  }

  TempFolder data;
  std::unique_ptr<AssembledGame> game;  // ends before its data folder goes
};
