/*
 * Shuts down TLS connections whose deadline passes, using one background thread and a map guarded
 * by a mutex. OpenSSL's callbacks add a session at its first event and remove it when it is freed.
 * Serving and Replied lift and renew the deadline of the connection with the given peer address
 * and port. Changes that may bring a deadline nearer wake the thread, which then works out its
 * next wait afresh.
 */
#include "server/ConnectionDeadlines.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace server {

namespace {

// The slot of each TLS session that points back at its watcher; its free function tells the
// watcher that the session ends, which is before its socket is closed.
int WatcherSlot() {
  // The static registers the slot once per process; a second index would hide the pointers stored
  // under the first.
  static const int slot = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &ConnectionDeadlines::OnTlsFree);
  return slot;
}

std::string PeerOf(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  int port = 0;
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  return std::string(text) + ":" + std::to_string(port);
}

}  // namespace

// The thread starts here and uses the mutex, the map and the flag at once, so cutter has to stay
// the last member declared.
ConnectionDeadlines::ConnectionDeadlines(std::chrono::milliseconds allowance)
    : allowance(allowance), cutter([this] { CutLateOnes(); }) {}

ConnectionDeadlines::~ConnectionDeadlines() {
  {
    // Setting the flag under the mutex keeps the thread from missing the wake-up between testing
    // it and starting to wait.
    std::lock_guard lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  cutter.join();
}

// Sessions keep a bare pointer to this object, so it must outlive them.
void ConnectionDeadlines::Watch(SSL_CTX* context) {
  // The context's own data is the watcher; each session's slot is filled at its first event.
  SSL_CTX_set_app_data(context, this);
  SSL_CTX_set_info_callback(context, &ConnectionDeadlines::OnTlsEvent);
}

void ConnectionDeadlines::OnTlsEvent(const SSL* ssl, int, int) {
  auto* watcher = static_cast<ConnectionDeadlines*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
  // The callback runs many times in one handshake; an empty slot marks the first.
  if (watcher && SSL_get_ex_data(ssl, WatcherSlot()) == nullptr) watcher->Opened(const_cast<SSL*>(ssl));
}

void ConnectionDeadlines::OnTlsFree(void* parent, void* watcher, CRYPTO_EX_DATA*, int, long, void*) {
  // The slot is still empty for a session that ends before its first event.
  if (watcher) static_cast<ConnectionDeadlines*>(watcher)->Closed(static_cast<SSL*>(parent));
}

void ConnectionDeadlines::Opened(SSL* ssl) {
  SSL_set_ex_data(ssl, WatcherSlot(), this);
  const int fd = SSL_get_fd(ssl);
  std::lock_guard lock(mutex);
  connections[ssl] = Connection{fd, PeerOf(fd), Clock::now() + allowance};
  changed.notify_all();
}

// Taking the mutex also waits for a cut in progress, so the thread does not use the descriptor
// after the session's entry is gone.
void ConnectionDeadlines::Closed(SSL* ssl) {
  std::lock_guard lock(mutex);
  connections.erase(ssl);
}

void ConnectionDeadlines::Serving(const std::string& address, int port) { SetDeadline(address, port, Clock::time_point::max()); }

void ConnectionDeadlines::Replied(const std::string& address, int port) { SetDeadline(address, port, Clock::now() + allowance); }

void ConnectionDeadlines::SetDeadline(const std::string& address, int port, Clock::time_point deadline) {
  const std::string peer = address + ":" + std::to_string(port);
  std::lock_guard lock(mutex);
  for (auto& [ssl, connection] : connections)
    if (connection.peer == peer) connection.deadline = deadline;
  changed.notify_all();
}

void ConnectionDeadlines::CutLateOnes() {
  std::unique_lock lock(mutex);
  while (!stopping) {
    auto next = Clock::time_point::max();
    const auto now = Clock::now();
    for (auto& [ssl, connection] : connections) {
      if (connection.deadline <= now) {
        // The session's owner sees its socket end and closes it; the entry goes with the session.
        shutdown(connection.fd, SHUT_RDWR);
        // Without this the passed deadline would be found again on each round, and the thread
        // would spin instead of waiting.
        connection.deadline = Clock::time_point::max();
      }
      next = std::min(next, connection.deadline);
    }
    // With deadlines 3 and 5 seconds away the thread sleeps 3; with none it sleeps until notified.
    // An early wake-up merely causes another scan.
    if (next == Clock::time_point::max()) changed.wait(lock);
    else changed.wait_until(lock, next);
  }
}

}  // namespace server
