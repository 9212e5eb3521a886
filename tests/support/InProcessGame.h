#pragma once
// The whole app in the test's own process, assembled as main assembles it (AssembledGame.h), and
// the console's words to drive it by. A fixture derives from it, sets up its data folder and
// what the app talks to, then assembles the app (again for each case of a table); it closes the
// app before any of that goes, since the app keeps its files and connections open until it ends.
//
//   Assemble         the app of these options on this host, and its console under --drive
//   Close            the app ends as main's does: the console, the app, then its services
//   app, services    while the app is assembled, else null
#include <memory>
#include <utility>

#include "AssembledGame.h"
#include "ConsoleClient.h"
#include "Options.h"

class InProcessGame : protected ConsoleClient {
 protected:
  void Assemble(const Options& options, GameHost host) {
    Close();
    game = std::make_unique<AssembledGame>(options, std::move(host));
    app = &game->App();
    services = &game->Services();
    console = game->Console();
  }
  void Close() {
    console = nullptr;
    app = nullptr;
    services = nullptr;
    game.reset();
  }

  engine::App* app = nullptr;
  AppServices* services = nullptr;

 private:
  std::unique_ptr<AssembledGame> game;
};
