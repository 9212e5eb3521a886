// teleturniej: the app's entry point.
//
//   options    the command line; a bad one ends the program with status 2
//   services   the advertising, consent and analytics SDKs of the run, the outbox of won games
//   app        the window (or headless under --drive), the scenes, resources and browser
//   service    the local score service, unless --service names one
//   run        the window's real clock, or the automation console on standard input
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Config.h"
#include "Database/DataFiles.h"
#include "LocalScoreService.h"
#include "Options.h"
#include "Scripts/Boot/AdScreens.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/Classes.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/DriveConsole.h"
#include "engine/Registry.h"
#include "platform/Browser.h"
#include "platform/Log.h"

namespace {

engine::AppConfig MakeAppConfig(const Options& options) {
  engine::AppConfig config;
  config.screen.screenWidth = options.screenWidth;
  config.screen.screenHeight = options.screenHeight;
  config.platform = options.platform.value_or(engine::PlatformId::Desktop);
  config.seed = options.seed;
  config.wallClockStart = options.clock;
  config.steppedClock = options.drive;
  if (!options.service)
    config.web.caFile = LocalScoreService::CaFile(DataFiles::DataFolder()).string();
  else if (options.serviceCa)
    config.web.caFile = options.serviceCa->string();
  return config;
}

std::unique_ptr<engine::Backend> MakeBackend(const Options& options) {
#ifdef TELETURNIEJ_WINDOW
  if (!options.drive) return engine::MakeSdlBackend();
#else
  (void)options;
#endif
  return engine::MakeHeadlessBackend();
}

std::unique_ptr<platform::Browser> MakeBrowser(const Options& options) {
  if (options.drive) return std::make_unique<platform::RecordingBrowser>();
  return std::make_unique<platform::SystemBrowser>();
}

// Without --service the app runs its own score service, for as long as the returned object
// lives. It is started once the boot scene has switched the log on (to hear how the start
// went) and before the first frame, in which the outbox sends what an earlier run left.
// Its clock starts where the app's does (--clock): under --drive the app's wall clock then moves
// with the stepped time and the service's in real time, so a game's end runs ahead of the
// service by what a test stepped beyond the real time. The service takes an end up to 5 minutes
// ahead of its clock and 7 days behind it: a test's whole game is stepped in a few minutes, and
// a win kept from an earlier run is behind.
std::unique_ptr<LocalScoreService> StartLocalService(const Options& options) {
  if (options.service) return nullptr;
  std::unique_ptr<LocalScoreService> local =
      LocalScoreService::Start({.program = LocalScoreService::ServerBesideThisProgram(),
                                .appData = DataFiles::DataFolder(),
                                .signatureMultiplier = options.signatureMultiplier,
                                .clock = options.clock});
  if (local) Config::SetServiceBaseAddress(local->BaseUrl());
  return local;
}

int Run(const Options& options) {
  if (options.dataFolder) DataFiles::SetDataFolder(*options.dataFolder);
  std::error_code error;
  std::filesystem::create_directories(DataFiles::DataFolder(), error);
  if (error) {
    std::cerr << "teleturniej: the data folder " << DataFiles::DataFolder() << " cannot be made: " << error.message()
              << "\n";
    return 1;
  }
  if (options.service) Config::SetServiceBaseAddress(*options.service);
  if (options.signatureMultiplier) Config::SetSignatureMultiplier(*options.signatureMultiplier);

  // The services outlive the app, whose frames step them.
  std::unique_ptr<AppServices> services = MakeAppServices(options, DataFiles::DataFolder());
  engine::Registry registry;
  RegisterGameClasses(registry);
  const std::filesystem::path& assets = DataFiles::AssetsFolder();
  const std::filesystem::path& generated = DataFiles::GeneratedFolder();
  engine::App app(MakeAppConfig(options), MakeBackend(options), registry,
                  engine::LoadBuildList(assets / "scenes" / "build.json", assets / "scenes"),
                  engine::Resources({assets, generated}, assets / "fonts" / "map.json"), MakeBrowser(options));
  services->StepWith(app);
  AdScreens screens(app, *services);

  if (!options.drive) {
    platform::AddLogSink([](platform::LogLevel level, std::string_view text) {
      std::cerr << (level == platform::LogLevel::Error ? "error: " : "") << text << "\n";
    });
    app.Start();
    const std::unique_ptr<LocalScoreService> local = StartLocalService(options);
    return app.RunWindowed();
  }
  // The console listens before the boot scene starts, so that it hears the whole log.
  engine::DriveConsole console(app);
  screens.AddConsoleCommands(console);
  app.Start();
  const std::unique_ptr<LocalScoreService> local = StartLocalService(options);
  return console.Run(std::cin, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "teleturniej: " << parsed.error << "\n\n" << OptionsUsage();
    return 2;
  }
  if (parsed.options.help) {
    std::cout << OptionsUsage();
    return 0;
  }
#ifndef TELETURNIEJ_WINDOW
  if (!parsed.options.drive) {
    std::cerr << "teleturniej: this build has no window; run it with --drive\n";
    return 2;
  }
#endif
  try {
    return Run(parsed.options);
  } catch (const std::exception& e) {
    std::cerr << "teleturniej: " << e.what() << "\n";
    return 1;
  }
}
