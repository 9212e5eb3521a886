// teleturniej-server: parses the options, opens the store, makes the certificate when none was
// given, prints the address it listens on, and serves until SIGTERM or SIGINT; or, as
// `teleturniej-server reports`, lists the questions players reported (ReportsCommand.h).
#include <signal.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>

#include "server/Certificate.h"
#include "server/OpenStore.h"
#include "server/Options.h"
#include "server/ReportsCommand.h"
#include "server/ScoreServer.h"

int main(int argc, char** argv) {
  const server::ParsedOptions parsed = server::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "teleturniej-server: " << parsed.error << "\n";
    return 2;
  }
  const server::Options& options = parsed.options;
  if (options.help) {
    std::cout << server::optionsHelp;
    return 0;
  }
  if (options.command == server::Command::Reports) return server::ListReports(options, std::cout, std::cerr);

  // The stopping signals go to one thread that waits for them, started before any other.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);
  server::RaiseOpenFileLimit();

  try {
    std::filesystem::create_directories(options.data);
    std::filesystem::path certFile = options.certFile, keyFile = options.keyFile;
    if (certFile.empty()) {
      certFile = options.data / "tls-cert.pem";
      keyFile = options.data / "tls-key.pem";
      server::EnsureSelfSignedCertificate(certFile, keyFile);
    }
    const auto store = server::OpenStore(options.store);
    const server::RunningClock clock(options.clock);
    server::ScoreService service(*store, clock, options.service);
    std::mutex logMutex;
    server::ServerLimits limits;
    // PostgreSQL is shared by several processes; a SQLite file is this one's.
    limits.readRepliesKept = options.store.starts_with("sqlite:");
    limits.proxyFrom = options.proxyFrom;
    limits.requestsPerSecond = options.requestLimit;
    limits.requestBurst = 2.0 * options.requestLimit;
    server::ScoreServer http(
        service, clock, certFile, keyFile,
        [&logMutex](const std::string& line) {
          std::lock_guard lock(logMutex);
          std::cout << line << std::endl;
        },
        limits);
    const int port = http.Bind(options.host, options.port);
    std::cout << "listening on https://" << options.host << ":" << port << std::endl;

    std::thread stopper([&] {
      int received = 0;
      sigwait(&stopping, &received);
      http.Stop();
    });
    http.Run();
    // Run() also ends on its own when the listening socket fails; the stopper must end too.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  } catch (const std::exception& e) {
    std::cerr << "teleturniej-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
