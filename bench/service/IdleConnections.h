#pragma once
// Many open TLS connections that send nothing after their handshake, as idle clients (or an
// attacker) hold them: spread over loopback source addresses, 32 to an address as the service
// allows, made by a few threads at once, and closed when the object goes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IdleConnections {
 public:
  // Gives up on a connection that cannot be made; Open() says how many were.
  IdleConnections(const std::string& host, int port, int count, int perAddress = 32) : context(SSL_CTX_new(TLS_client_method())) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    std::vector<std::thread> makers;
    constexpr int threads = 8;
    for (int t = 0; t < threads; ++t)
      makers.emplace_back([&, t] {
        for (int i = t; i < count; i += threads) Make(host, port, i / perAddress);
      });
    for (std::thread& maker : makers) maker.join();
  }
  ~IdleConnections() {
    for (const auto& [ssl, fd] : open) {
      SSL_free(ssl);
      close(fd);
    }
    SSL_CTX_free(context);
  }
  IdleConnections(const IdleConnections&) = delete;
  IdleConnections& operator=(const IdleConnections&) = delete;

  int Open() const { return static_cast<int>(open.size()); }

 private:
  void Make(const std::string& host, int port, int addressNumber) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // 127.0.1.1, 127.0.1.2, ... 127.0.1.250, 127.0.2.1, ...
    const std::string source = "127.0." + std::to_string(1 + addressNumber / 250) + "." + std::to_string(1 + addressNumber % 250);
    inet_pton(AF_INET, source.c_str(), &address.sin_addr);
    SSL* ssl = nullptr;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      address.sin_port = htons(static_cast<uint16_t>(port));
      inet_pton(AF_INET, host.c_str(), &address.sin_addr);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        if (SSL_connect(ssl) != 1) {
          SSL_free(ssl);
          ssl = nullptr;
        }
      }
    }
    if (!ssl) {
      if (fd >= 0) close(fd);
      return;
    }
    std::lock_guard lock(mutex);
    open.emplace_back(ssl, fd);
  }

  SSL_CTX* context;
  std::mutex mutex;
  std::vector<std::pair<SSL*, int>> open;
};
