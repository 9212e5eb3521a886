#pragma once
// Slow clients cut off: every connection has a few seconds from its start, and again from each
// reply, for the next request to arrive whole; one that takes longer, however little it sends
// at a time, is shut down. (httplib's own read time-out only ends a connection that sends
// nothing at all for that long.) While a request is served its connection has no deadline.
//
// Connections are known by their TLS session, from the first moment of its handshake to its
// end, and matched to requests by the peer's address and port.
#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace server {

class ConnectionDeadlines {
 public:
  explicit ConnectionDeadlines(std::chrono::milliseconds allowance);
  ~ConnectionDeadlines();
  ConnectionDeadlines(const ConnectionDeadlines&) = delete;
  ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

  // Watches every connection of the context from now on.
  void Watch(SSL_CTX* context);

  // A whole request from the peer is being served: no deadline until its reply.
  void Serving(const std::string& address, int port);
  // Its reply is leaving: the next request has the allowance from now.
  void Replied(const std::string& address, int port);

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int fd;
    std::string peer;
    Clock::time_point deadline;
  };

  static void OnTlsEvent(const SSL* ssl, int where, int result);

 public:  // OpenSSL's free function of the session's slot
  static void OnTlsFree(void* parent, void* watcher, CRYPTO_EX_DATA* exData, int index, long argl, void* argp);

 private:
  void Opened(SSL* ssl);
  void Closed(SSL* ssl);
  void SetDeadline(const std::string& address, int port, Clock::time_point deadline);
  void CutLateOnes();

  std::chrono::milliseconds allowance;
  std::mutex mutex;
  std::condition_variable changed;
  std::map<const SSL*, Connection> connections;
  bool stopping = false;
  std::thread cutter;
};

}  // namespace server
