#pragma once
// The whole app as main makes it under --drive, in the caller's own process: the boot scene's
// service object, the simulated SDKs, the console. It reads the same command line as the
// program (--seed, --ads, ...); its data folder is a fresh temp folder, optionally holding a
// stored profile so that the menu's start leads straight into a game.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Database/DataFiles.h"
#include "Options.h"
#include "Scripts/Boot/AdScreens.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/Classes.h"
#include "TempFolder.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/DriveConsole.h"
#include "engine/Registry.h"
#include "platform/Browser.h"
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
    RegisterGameClasses(registry);
    services = MakeAppServices(parsed.options, data.Path());
    engine::AppConfig config;
    config.seed = parsed.options.seed;
    config.steppedClock = true;
    const std::filesystem::path assets = TELETURNIEJ_SOURCE_DIR "/assets";
    const std::filesystem::path generated = TELETURNIEJ_BINARY_DIR "/generated";
    app = std::make_unique<engine::App>(config, engine::MakeHeadlessBackend(), registry,
                                        engine::LoadBuildList(assets / "scenes" / "build.json", assets / "scenes"),
                                        engine::Resources({assets, generated}, assets / "fonts" / "map.json"),
                                        std::make_unique<platform::RecordingBrowser>());
    services->StepWith(*app);
    screens = std::make_unique<AdScreens>(*app, *services);
    console = std::make_unique<engine::DriveConsole>(*app);
    screens->AddConsoleCommands(*console);
    app->Start();
  }
  ~DrivenApp() {
    console.reset();
    screens.reset();
    app.reset();  // the app ends before its services
    services.reset();
  }
  DrivenApp(const DrivenApp&) = delete;
  DrivenApp& operator=(const DrivenApp&) = delete;

  engine::DriveConsole& Console() { return *console; }
  engine::App& App() { return *app; }
  const engine::Registry& Classes() const { return registry; }

 private:
  void StoreProfile() {
    platform::Database db(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
    if (!db.Init()) throw std::runtime_error("the working database cannot be made");
    db.Execute("UPDATE Settings SET User_name = 'Ala', User_gender = 'k', User_avatar = '2', User_username = 'ala', "
               "User_id = '17' WHERE Id = 1");
  }

  TempFolder data;
  engine::Registry registry;
  std::unique_ptr<AppServices> services;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<AdScreens> screens;
  std::unique_ptr<engine::DriveConsole> console;
};
