#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (a port the system picks) on a thread of its own, plain
// or over TLS with a certificate the test made. Each connection carries one request; the
// handler decides the reply, that no reply ever comes (the connection is then held open until
// the server stops), that the connection closes with no reply, or that the reply waits until
// the test releases it (so that replies can arrive in another order than their requests).
// Every socket is non-blocking and every wait also watches a wake pipe, so that the server
// stops at once whatever a client left half done.
//
//   Request, Reply   what came and what goes back
//   LoopbackServer   Url, Received, Clear, Connections, Requests, HeldCount, ReleaseHeld;
//                    ClosedPort
//   serving          accept, the TLS handshake, one request read whole, the reply
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TlsCertificate.h"
#include "platform/OwnedHandle.h"

class LoopbackServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
  };
  struct Reply {
    int status = 200;
    std::string body{};
    bool never = false;   // keep the connection open and answer nothing
    bool hangUp = false;  // close the connection without a reply
    bool held = false;    // send it only at ReleaseHeld()
    std::string location{};  // a Location header (a redirect, with a 3xx status)
  };
  using Handler = std::function<Reply(const Request&)>;

  // Plain HTTP, or HTTPS serving the given certificate.
  explicit LoopbackServer(Handler handler, const tls_testing::Certificate* served = nullptr)
      : handler(std::move(handler)) {
    if (served) {
      tls.reset(SSL_CTX_new(TLS_server_method()));
      tls_testing::Require(tls != nullptr, "making the server context");
      tls_testing::Require(SSL_CTX_use_certificate(tls.get(), served->certificate.get()) == 1, "using the certificate");
      tls_testing::Require(SSL_CTX_use_PrivateKey(tls.get(), served->key.get()) == 1, "using the key");
    }
    listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("the loopback server cannot listen");
    port = ntohs(address.sin_port);
    if (pipe2(wake, O_CLOEXEC) != 0) throw std::runtime_error("no wake pipe");
    thread = std::thread([this] { Serve(); });
  }

  ~LoopbackServer() {
    const ssize_t ignored = write(wake[1], "x", 1);
    (void)ignored;
    thread.join();
    silent.clear();
    held.clear();
    close(listener);
    close(wake[0]);
    close(wake[1]);
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Url(const std::string& path) const {
    return (tls ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port) + path;
  }

  std::vector<Request> Received() const {
    std::lock_guard lock(mutex);
    return received;
  }
  // Forgets the requests read so far (one server for several cases of a test).
  void Clear() {
    std::lock_guard lock(mutex);
    received.clear();
  }
  // Connections taken, and requests read whole (counted before the reply goes out).
  int Connections() const {
    std::lock_guard lock(mutex);
    return connections;
  }
  int Requests() const {
    std::lock_guard lock(mutex);
    return static_cast<int>(received.size());
  }
  // The requests read whole for one path (a screen may ask the same server for other things).
  std::vector<Request> ReceivedFor(const std::string& path) const {
    std::lock_guard lock(mutex);
    std::vector<Request> matching;
    std::copy_if(received.begin(), received.end(), std::back_inserter(matching),
                 [&](const Request& r) { return r.path == path; });
    return matching;
  }

  std::size_t HeldCount() const {
    std::lock_guard lock(mutex);
    return held.size();
  }

  // Sends the held replies in the order of their requests and closes their connections;
  // returns how many.
  std::size_t ReleaseHeld() {
    std::vector<std::pair<std::unique_ptr<Connection>, std::string>> replies;
    {
      std::lock_guard lock(mutex);
      replies.swap(held);
    }
    for (const auto& [connection, text] : replies) Send(*connection, text);
    return replies.size();
  }

  // A loopback port that refuses every connection: held bound but never listening for the
  // whole test program, so that no server of a test running beside it can take it meanwhile.
  static int ClosedPort() {
    static const int port = [] {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = Loopback(0);
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      socklen_t length = sizeof address;
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
      return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
  }

 private:
  using ContextPtr = platform::Owned<SSL_CTX, SSL_CTX_free>;
  using SslPtr = platform::Owned<SSL, SSL_free>;

  // One accepted connection: its socket and, over TLS, its session.
  struct Connection {
    int fd = -1;
    SslPtr ssl;
    explicit Connection(int fd) : fd(fd) {}
    ~Connection() {
      ssl.reset();
      if (fd >= 0) close(fd);
    }
  };

  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  // Waits until fd is ready for events; false once the server is told to stop.
  bool Await(int fd, short events) const {
    pollfd fds[] = {{fd, events, 0}, {wake[0], POLLIN, 0}};
    while (poll(fds, 2, -1) < 0) {
    }
    return !(fds[1].revents & POLLIN);
  }

  // After a read or write that did not complete: waits for what it needs; false when the
  // connection failed for good or the server stops.
  bool Retry(const Connection& c, int result, short plainEvents) const {
    if (!c.ssl) return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Await(c.fd, plainEvents);
    switch (SSL_get_error(c.ssl.get(), result)) {
      case SSL_ERROR_WANT_READ:
        return Await(c.fd, POLLIN);
      case SSL_ERROR_WANT_WRITE:
        return Await(c.fd, POLLOUT);
      default:
        return false;
    }
  }

  int Read(const Connection& c, char* buffer, int size) const {
    return c.ssl ? SSL_read(c.ssl.get(), buffer, size) : static_cast<int>(recv(c.fd, buffer, size, 0));
  }
  int Write(const Connection& c, const char* data, int size) const {
    return c.ssl ? SSL_write(c.ssl.get(), data, size) : static_cast<int>(send(c.fd, data, size, MSG_NOSIGNAL));
  }

  void Serve() {
    // A client that hangs up mid-write makes the write fail here rather than end the tests.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    while (Await(listener, POLLIN)) {
      const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) continue;
      {
        std::lock_guard lock(mutex);
        ++connections;
      }
      Answer(std::make_unique<Connection>(fd));
    }
  }

  // The handshake, one request, the reply; it ends where the client gives up.
  void Answer(std::unique_ptr<Connection> c) {
    if (tls) {
      c->ssl.reset(SSL_new(tls.get()));
      if (!c->ssl || SSL_set_fd(c->ssl.get(), c->fd) != 1) return;
      for (int result; (result = SSL_accept(c->ssl.get())) != 1;)
        if (!Retry(*c, result, POLLIN)) return;
    }
    Request request;
    if (!ReadRequest(*c, request)) return;
    {
      std::lock_guard lock(mutex);
      received.push_back(request);
    }
    const Reply reply = handler(request);
    if (reply.never) {
      silent.push_back(std::move(c));
      return;
    }
    const std::string text = reply.hangUp ? "" : "HTTP/1.1 " + std::to_string(reply.status) +
                             " Reply\r\n" + (reply.location.empty() ? "" : "Location: " + reply.location + "\r\n") +
                             "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                             std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    if (reply.held) {
      std::lock_guard lock(mutex);
      held.emplace_back(std::move(c), text);
      return;
    }
    Send(*c, text);
  }

  // Writes the whole text, then one TLS close notice (the client's is not awaited); the
  // connection closes when its owner goes.
  void Send(const Connection& c, const std::string& text) const {
    for (std::size_t sent = 0; sent < text.size();) {
      const int n = Write(c, text.data() + sent, static_cast<int>(text.size() - sent));
      if (n > 0)
        sent += static_cast<std::size_t>(n);
      else if (!Retry(c, n, POLLOUT))
        return;
    }
    if (c.ssl && !text.empty()) SSL_shutdown(c.ssl.get());
  }

  bool ReadRequest(const Connection& c, Request& request) const {
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    char buffer[4096];
    while (headerEnd == std::string::npos || data.size() < headerEnd + 4 + contentLength) {
      const int n = Read(c, buffer, sizeof buffer);
      if (n > 0) {
        data.append(buffer, static_cast<std::size_t>(n));
      } else if (!Retry(c, n, POLLIN)) {
        return false;
      }
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        ParseHead(data.substr(0, headerEnd), request);
        const std::string length = Header(data.substr(0, headerEnd), "content-length");
        contentLength = length.empty() ? 0 : std::stoul(length);
      }
    }
    request.body = data.substr(headerEnd + 4, contentLength);
    return true;
  }

  static void ParseHead(const std::string& head, Request& request) {
    const std::size_t space = head.find(' ');
    request.method = head.substr(0, space);
    request.path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
    request.contentType = Header(head, "content-type");
  }

  static std::string Header(const std::string& head, const std::string& lowerName) {
    std::string lower = head;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::size_t at = lower.find("\r\n" + lowerName + ":");
    if (at == std::string::npos) return {};
    const std::size_t start = head.find_first_not_of(' ', at + 3 + lowerName.size());
    return head.substr(start, head.find("\r\n", start) - start);
  }

  Handler handler;
  ContextPtr tls;
  int listener = -1;
  int port = 0;
  int wake[2] = {-1, -1};
  std::vector<std::unique_ptr<Connection>> silent;  // connections that get no reply
  mutable std::mutex mutex;
  std::vector<std::pair<std::unique_ptr<Connection>, std::string>> held;  // and the replies they wait for
  int connections = 0;
  std::vector<Request> received;
  std::thread thread;
};
