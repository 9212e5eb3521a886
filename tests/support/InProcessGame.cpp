/*
 * Forwards a fixture's calls to the one AssembledGame it owns; all but Close need Assemble to have
 * run first.
 */
#include "InProcessGame.h"

#include <utility>

#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/DriveConsole.h"

void InProcessGame::Assemble(const Options& options, GameHost host) {
  // Ends the old game before the next is built, so a constructor that throws leaves both pointers
  // null, not dangling.
  Close();
  game = std::make_unique<AssembledGame>(options, std::move(host));
  app = &game->App();
  services = &game->Services();
}

void InProcessGame::Close() {
  app = nullptr;
  services = nullptr;
  game.reset();
}

void InProcessGame::StartApp() { app->Start(); }

platform::HttpClient& InProcessGame::Web() { return app->Web(); }

std::int64_t InProcessGame::WallClock() const { return app->WallClock(); }

platform::Json InProcessGame::ConsoleReply(const Json& command) { return game->Console()->Handle(command.dump()); }
