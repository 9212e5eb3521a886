#pragma once
// The score service over HTTPS: the four paths of the app on cpp-httplib, each handed to
// ScoreService, with what guards the process around them: bodies over 8 KiB refused (413), and
// bodies without a length (411), both before they are read; more than 20 requests a second from
// one address refused (429, bursts of 40); clients that go quiet for 5 s cut off; every other
// error answered in the same JSON shape, and the connection closed after it.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/Clock.h"
#include "server/ConnectionDeadlines.h"
#include "server/RateLimiter.h"
#include "server/ScoreService.h"

namespace httplib {
class SSLServer;
}

namespace server {

struct ServerLimits {
  std::size_t bodyBytes = 8 * 1024;
  double requestsPerSecond = 20;
  double requestBurst = 40;
  int quietSeconds = 5;  // a client whose request has not come whole this long after the
                         // connection or the last reply is cut off
  int workers = 64;      // connections served at once
};

class ScoreServer {
 public:
  // One line per refused request: address, endpoint, reason. Called from the serving threads
  // at once, so it must be safe for that.
  using Log = std::function<void(const std::string& line)>;

  // Throws std::runtime_error when the certificate or key cannot be used.
  ScoreServer(ScoreService& service, const Clock& clock, const std::filesystem::path& certFile,
              const std::filesystem::path& keyFile, Log log, ServerLimits limits = {});
  ~ScoreServer();

  // Port 0 picks a free one; gives the port bound. Throws std::runtime_error when it cannot.
  int Bind(const std::string& host, int port);
  // Serves until Stop(), from any thread.
  void Run();
  void Stop();

 private:
  void Route();
  void Refused(const std::string& address, const std::string& endpoint, const std::string& reason) const;

  ScoreService& service;
  const Clock& clock;
  Log log;
  ServerLimits limits;
  RateLimiter limiter;
  ConnectionDeadlines deadlines;  // outlives the server's sessions
  std::unique_ptr<httplib::SSLServer> http;
};

}  // namespace server
