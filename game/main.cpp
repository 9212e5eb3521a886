// teleturniej: the app's entry point.
//
//   options    the command line; a bad one ends the program with status 2
//   host       the window, or headless under --drive; the certificates trusted for the service
//   app        assembled as every test runs it (AssembledGame.h): services, classes, scenes
//   service    the local score service, unless --service names one
//   run        the window's real clock, or the automation console on standard input
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AssembledGame.h"
#include "Config.h"
#include "Database/DataFiles.h"
#include "LocalScoreService.h"
#include "Options.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/DriveConsole.h"
#include "platform/Browser.h"
#include "platform/Http.h"
#include "platform/Log.h"

namespace {

// The certificates the app's web client trusts for the score service: the local service's own,
// or --service-ca's for the one that --service names.
platform::HttpSettings WebSettings(const Options& options) {
  platform::HttpSettings web;
  if (!options.service) web.caFile = LocalScoreService::CaFile(DataFiles::DataFolder()).string();
  else if (options.serviceCa) web.caFile = options.serviceCa->string();
  return web;
}

// The window, or headless under --drive.
GameHost HostFor(const Options& options) {
#ifdef TELETURNIEJ_WINDOW
  if (!options.drive)
    return {.backend = engine::MakeSdlBackend(),
            .browser = std::make_unique<platform::SystemBrowser>(),
            .web = WebSettings(options),
            .steppedClock = false};
#endif
  return DrivenHost(WebSettings(options));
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

  AssembledGame game(options, HostFor(options));
  if (!options.drive) {
    platform::AddLogSink([](platform::LogLevel level, std::string_view text) {
      std::cerr << (level == platform::LogLevel::Error ? "error: " : "") << text << "\n";
    });
    game.App().Start();
    const std::unique_ptr<LocalScoreService> local = StartLocalService(options);
    return game.App().RunWindowed();
  }
  game.App().Start();
  const std::unique_ptr<LocalScoreService> local = StartLocalService(options);
  return game.Console()->Run(std::cin, std::cout);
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
