#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (a port the system picks) on a thread of its own, for
// the web client's tests. Each connection carries one request; the handler decides the reply,
// that no reply ever comes (the connection is then held open until the server stops), that
// the connection closes with no reply, or that the reply waits until the test releases it (so
// that replies can arrive in another order than their requests).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
    std::string body;
    bool never = false;   // keep the connection open and answer nothing
    bool hangUp = false;  // close the connection without a reply
    bool held = false;    // send it only at ReleaseHeld()
  };
  using Handler = std::function<Reply(const Request&)>;

  explicit LoopbackServer(Handler handler) : handler(std::move(handler)) {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 16);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    pipe(wake);
    thread = std::thread([this] { Serve(); });
  }

  ~LoopbackServer() {
    write(wake[1], "x", 1);
    thread.join();
    for (int fd : silent) close(fd);
    for (const auto& [fd, text] : held) close(fd);
    close(listener);
    close(wake[0]);
    close(wake[1]);
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  std::vector<Request> Received() const {
    std::lock_guard lock(mutex);
    return received;
  }

  std::size_t HeldCount() const {
    std::lock_guard lock(mutex);
    return held.size();
  }

  // Sends the held replies in the order of their requests and closes their connections;
  // returns how many.
  std::size_t ReleaseHeld() {
    std::vector<std::pair<int, std::string>> replies;
    {
      std::lock_guard lock(mutex);
      replies.swap(held);
    }
    for (const auto& [connection, text] : replies) {
      Send(connection, text);
      close(connection);
    }
    return replies.size();
  }

  // A loopback port that nobody listens on: bound for a moment, then let go.
  static int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
  }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  // Waits for fd to be readable; false once the server is told to stop.
  bool WaitReadable(int fd) const {
    pollfd fds[] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    poll(fds, 2, -1);
    return !(fds[1].revents & POLLIN);
  }

  void Serve() {
    while (WaitReadable(listener)) {
      const int connection = accept(listener, nullptr, nullptr);
      if (connection < 0) continue;
      Request request;
      if (!ReadRequest(connection, request)) {
        close(connection);
        continue;
      }
      {
        std::lock_guard lock(mutex);
        received.push_back(request);
      }
      const Reply reply = handler(request);
      if (reply.never) {
        silent.push_back(connection);
        continue;
      }
      const std::string text = reply.hangUp ? "" : "HTTP/1.1 " + std::to_string(reply.status) +
                               " Reply\r\nContent-Length: " + std::to_string(reply.body.size()) +
                               "\r\nConnection: close\r\n\r\n" + reply.body;
      if (reply.held) {
        std::lock_guard lock(mutex);
        held.emplace_back(connection, text);
        continue;
      }
      Send(connection, text);
      close(connection);
    }
  }

  static void Send(int connection, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  }

  bool ReadRequest(int connection, Request& request) const {
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    char buffer[4096];
    while (headerEnd == std::string::npos || data.size() < headerEnd + 4 + contentLength) {
      if (!WaitReadable(connection)) return false;
      const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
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
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\r\n" + lowerName + ":");
    if (at == std::string::npos) return {};
    const std::size_t start = head.find_first_not_of(' ', at + 3 + lowerName.size());
    return head.substr(start, head.find("\r\n", start) - start);
  }

  Handler handler;
  int listener = -1;
  int port = 0;
  int wake[2] = {-1, -1};
  std::vector<int> silent;  // connections that get no reply
  mutable std::mutex mutex;
  std::vector<Request> received;
  std::vector<std::pair<int, std::string>> held;  // connections and the replies they wait for
  std::thread thread;
};
