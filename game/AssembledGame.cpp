/*
 * Turns the command line's options and a host into a whole app. The constructor's initialisers
 * build the services, the class registry, the app and the ad covers, the later ones using the
 * earlier. The paths come from DataFiles, so the data folder has to be set before an AssembledGame
 * is made.
 */
#include "AssembledGame.h"

#include <filesystem>

#include "Database/DataFiles.h"
#include "Scripts/Classes.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/DriveConsole.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

namespace {

engine::AppConfig AppConfigFor(const Options& options, const GameHost& host) {
  engine::AppConfig config;
  config.screen.screenWidth = options.screenWidth;
  config.screen.screenHeight = options.screenHeight;
  config.platform = options.platform.value_or(engine::PlatformId::Desktop);
  config.seed = options.seed;
  config.wallClockStart = options.clock;
  config.steppedClock = host.steppedClock;
  config.web = host.web;
  return config;
}

// The services' hooks go in first: the covers then follow what the SDKs' own step did.
engine::App& StepsServices(engine::App& app, AppServices& services) {
  // Handing the app back lets this call stand in the initialiser of screens, so it runs before
  // that member's constructor.
  services.StepWith(app);
  return app;
}

std::unique_ptr<engine::Registry> EveryGameClass() {
  auto registry = std::make_unique<engine::Registry>();
  RegisterGameClasses(*registry);
  return registry;
}

}  // namespace

GameHost DrivenHost(platform::HttpSettings web) {
  return {.backend = engine::MakeHeadlessBackend(),
          .browser = std::make_unique<platform::RecordingBrowser>(),
          .web = std::move(web),
          .steppedClock = true};
}

// Initialisers run in the order the header declares the members, so reordering those would use
// registry or services before they exist.
AssembledGame::AssembledGame(const Options& options, GameHost host)
    : services(MakeAppServices(options, DataFiles::DataFolder())),
      registry(EveryGameClass()),
      app(std::make_unique<engine::App>(AppConfigFor(options, host), std::move(host.backend), *registry,
          engine::LoadBuildList(DataFiles::AssetsFolder() / "scenes" / "build.json", DataFiles::AssetsFolder() / "scenes"),
          engine::Resources({DataFiles::AssetsFolder(), DataFiles::GeneratedFolder()},
                            DataFiles::AssetsFolder() / "fonts" / "map.json"),
          std::move(host.browser))),
      screens(StepsServices(*app, *services), *services) {
  // The console listens before the boot scene starts, so that it hears the whole log.
  if (options.drive) {
    console = std::make_unique<engine::DriveConsole>(*app);
    screens.AddConsoleCommands(*console);
  }
}

// Defined here because unique_ptr needs the complete engine types to delete them, and the header
// only declares them.
AssembledGame::~AssembledGame() = default;
