#pragma once
// The app as the program puts it together, made once here for main and for every test and
// benchmark that runs the whole app: the services beside the scenes (AppServices.h), every
// behaviour class of the game, the app, the covers of the simulated SDKs (AdScreens.h) and,
// under --drive, the automation console. They are made in that order and end in the reverse
// one, so that the console goes first and the app ends before its services.
//
// What is the caller's own stays outside: the process-wide settings that the command line sets
// before (the data folder, DataFiles; the score service's address, Config), starting the app,
// a local score service, and the loop that runs it (the window's or the console's).
#include <memory>

#include "Options.h"
#include "Scripts/Boot/AdScreens.h"
#include "Scripts/Boot/AppServices.h"
#include "platform/Browser.h"
#include "platform/Http.h"

// The app, its classes and its console are held apart, so that only the files that use them
// compile their headers; a host is made with the backend's (engine/Backend.h).
namespace engine {
class App;
class Backend;
class DriveConsole;
class Registry;
}  // namespace engine

// What the app runs on, chosen by the caller beside the command line.
struct GameHost {
  std::unique_ptr<engine::Backend> backend;    // a window, or headless
  std::unique_ptr<platform::Browser> browser;  // the system's, or one that records the links
  platform::HttpSettings web;                  // the web client's time-outs and trusted certificates
  // The console's clock, which moves only when told; otherwise the backend's system clock.
  bool steppedClock = true;
};

// Under the console: headless, on the stepped clock, the links recorded rather than opened.
GameHost DrivenHost(platform::HttpSettings web = {});

class AssembledGame {
 public:
  // The seed, the wall clock's start, the platform, the screen and the SDKs' form come from the
  // options, the console from --drive; the services keep their files in DataFiles' data folder.
  AssembledGame(const Options& options, GameHost host);
  ~AssembledGame();
  AssembledGame(const AssembledGame&) = delete;
  AssembledGame& operator=(const AssembledGame&) = delete;

  engine::App& App() { return *app; }
  AppServices& Services() { return *services; }
  const engine::Registry& Classes() const { return *registry; }
  // The console under --drive; null otherwise.
  engine::DriveConsole* Console() { return console.get(); }

 private:
  std::unique_ptr<AppServices> services;
  std::unique_ptr<engine::Registry> registry;
  std::unique_ptr<engine::App> app;
  AdScreens screens;
  std::unique_ptr<engine::DriveConsole> console;
};
