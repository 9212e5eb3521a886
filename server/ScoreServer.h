#pragma once
// The score service over HTTPS: the five paths of the app and the public ranking page (`/`,
// `/ranking`), each handed to ScoreService, on an event loop (Boost.Asio, a few threads) where
// no thread ever waits on one client, with the store's work on a pool of its own so that a
// slow database never stalls the network side.
// What guards the process: requests held to their limits (RequestLimits.h: 431, 411, 413,
// 400), more than 20 requests a second from one address refused (429, bursts of 40), at most
// 32 open connections from one address, clients that do not send a whole request within 5 s of their
// start or of the last reply cut off, TLS 1.2 and 1.3 with forward-secret AEAD suites only.
// Every refusal is answered in the service's JSON shape and ends its connection: nothing sent
// after it on that connection is read as a request.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/Clock.h"
#include "server/RequestLimits.h"
#include "server/ScoreService.h"

namespace server {

struct ServerLimits {
  RequestLimits request = {};
  double requestsPerSecond = 20;
  double requestBurst = 40;
  double quietSeconds = 5;  // a connection whose next request has not come whole this long after
                            // its start or its last reply is cut off (on the service's clock)
  std::size_t connectionsPerAddress = 32;
  int loopThreads = 4;    // the event loop's
  int storeThreads = 64;  // store calls at once (SQLite writes arriving together share a commit)
  // The replies of top and ranking kept for the rest of their second unless this process
  // writes (ReplyCache.h): for a store no other process writes to.
  bool readRepliesKept = false;
  // The balancer in front (an IP address): its connections begin with a PROXY header naming
  // the client, whose address the limits and the log then use. No one else's header is read.
  std::string proxyFrom{};
};

class ScoreServer {
 public:
  // One line per refused request: address, endpoint, reason. Called from several threads at
  // once, so it must be safe for that.
  using Log = std::function<void(const std::string& line)>;

  // Throws std::runtime_error when the certificate or key cannot be used.
  ScoreServer(ScoreService& service, const Clock& clock, const std::filesystem::path& certFile,
              const std::filesystem::path& keyFile, Log log, ServerLimits limits = {});
  ~ScoreServer();

  // Listens (a queue of the system's most, at least 1,024 where the system allows), the port
  // the process's own: one another socket listens on is an error. Port 0 picks a free one;
  // gives the port bound. Throws std::runtime_error "cannot listen on HOST:PORT: why".
  int Bind(const std::string& host, int port);
  // Accepts and serves until Stop(), from any thread.
  void Run();
  void Stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl;
};

// Lets the process hold as many open files as the system allows it: every connection is one.
void RaiseOpenFileLimit();

}  // namespace server
