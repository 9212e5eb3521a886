#pragma once
// The whole app in the test's own process, assembled as main assembles it (AssembledGame.h), and
// the console's words to drive it by. A fixture derives from it, sets up its data folder and
// what the app talks to, then assembles the app (again for each case of a table); it closes the
// app before any of that goes, since the app keeps its files and connections open until it ends.
//
//   Assemble         the app of these options on this host, and its console under --drive
//   Close            the app ends as main's does: the console, the app, then its services
//   StartApp, Web, WallClock
//                    the app's own words that a fixture needs beside the console's
//   app, services    while the app is assembled, else null (the app's header is the test's to
//                    include: most tests drive the app by the console alone)
#include <cstdint>
#include <memory>

#include "AssembledGame.h"
#include "ConsoleClient.h"
#include "Options.h"

class InProcessGame : protected ConsoleClient {
 protected:
  void Assemble(const Options& options, GameHost host);
  void Close();
  // Opens the first scene of the build list, as main does.
  void StartApp();
  // The app's web client, for the bounded waits on its transfers.
  platform::HttpClient& Web();
  // The app's wall clock now, Unix seconds.
  std::int64_t WallClock() const;
  Json ConsoleReply(const Json& command) override;

  engine::App* app = nullptr;
  AppServices* services = nullptr;

 private:
  std::unique_ptr<AssembledGame> game;
};
