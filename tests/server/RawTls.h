#pragma once
// A connection to the service that sends exactly the bytes given, for what no client would
// send: plain TCP or TLS (of the versions and suites given), from a chosen loopback source
// address, reading what comes back within bounded waits on the real socket.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace server_testing {

struct TlsOffer {
  int minVersion = TLS1_2_VERSION;
  int maxVersion = TLS1_3_VERSION;
  const char* suites12 = nullptr;  // OpenSSL's cipher list for TLS 1.2 and below; its default unless given
};

class RawTls {
 public:
  // With `handshake` false the connection stays plain TCP. `beforeHandshake` goes first, in the
  // clear (a balancer's PROXY header). Throws std::runtime_error when the connection or the
  // handshake fails.
  explicit RawTls(int port, bool handshake = true, const char* source = "127.0.0.1", const TlsOffer& offer = {},
                  const std::string& beforeHandshake = {})
      : context(SSL_CTX_new(TLS_client_method())) {
    signal(SIGPIPE, SIG_IGN);  // a write to a connection the service has closed fails, not ends the test
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, source, &address.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("cannot bind to the source address");
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("cannot connect");
    if (!beforeHandshake.empty()) send(fd, beforeHandshake.data(), beforeHandshake.size(), MSG_NOSIGNAL);
    if (!handshake) return;
    if (offer.minVersion < TLS1_2_VERSION) SSL_CTX_set_security_level(context, 0);  // let the client offer old ones
    SSL_CTX_set_min_proto_version(context, offer.minVersion);
    SSL_CTX_set_max_proto_version(context, offer.maxVersion);
    if (offer.suites12) SSL_CTX_set_cipher_list(context, offer.suites12);
    ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    if (SSL_connect(ssl) != 1) Fail("no TLS handshake");
  }
  ~RawTls() { Release(); }
  RawTls(const RawTls&) = delete;
  RawTls& operator=(const RawTls&) = delete;

  SSL* Session() const { return ssl; }

  // Sends what it can; a connection the server has closed takes nothing more.
  void Send(const std::string& bytes) {
    if (ssl) SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
    else send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  // What the server sends until it closes the connection, or until `replies` whole replies
  // (head and Content-Length body) are there; nullopt when neither came within the limit.
  std::optional<std::string> Read(std::chrono::seconds limit, int replies = 0) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    while (replies == 0 || WholeReplies(received) < replies) {
      if (!ssl || SSL_pending(ssl) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) == 0) return std::nullopt;
      }
      const int n = ssl ? SSL_read(ssl, buffer, sizeof buffer) : static_cast<int>(recv(fd, buffer, sizeof buffer, 0));
      if (n <= 0) {
        if (ssl && SSL_get_error(ssl, n) == SSL_ERROR_WANT_READ) continue;  // a session ticket, not data
        return received;
      }
      received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
  }

  // True when the server closes the connection within the limit (a bounded wait).
  bool Closed(std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto read = Read(limit);
    return read.has_value();
  }

  // The number of whole replies in the text.
  static int WholeReplies(const std::string& text) {
    int whole = 0;
    for (std::size_t at = 0;;) {
      const std::size_t headEnd = text.find("\r\n\r\n", at);
      if (headEnd == std::string::npos) return whole;
      const std::size_t length = text.find("Content-Length: ", at);
      const std::size_t body = length < headEnd ? std::stoul(text.substr(length + 16)) : 0;
      if (text.size() < headEnd + 4 + body) return whole;
      ++whole;
      at = headEnd + 4 + body;
    }
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    Release();
    throw std::runtime_error(what);
  }
  void Release() {
    if (ssl) SSL_free(ssl);
    if (context) SSL_CTX_free(context);
    if (fd >= 0) close(fd);
    ssl = nullptr;
    context = nullptr;
    fd = -1;
  }

  SSL_CTX* context;
  SSL* ssl = nullptr;
  int fd = -1;
};

}  // namespace server_testing
