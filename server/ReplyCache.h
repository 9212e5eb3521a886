#pragma once
// The replies of the reading requests (top, ranking), kept so that the same request again is
// answered without the store: a reply serves for the rest of the second of the service's clock
// in which it was read, and never after a write of this process (a write that ends while a
// reply is being read keeps that reply out too). Another process's write on a shared store is
// seen within that second; the service therefore keeps replies only on its own store (SQLite),
// not on PostgreSQL, which several processes share. Periods turn at whole seconds, so a kept
// reply is always of the current period. Safe to call from several threads at once.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

class ReplyCache {
 public:
  // Taken before a reply is read, handed back with it.
  struct Ticket {
    std::uint64_t writes = 0;
    std::int64_t second = 0;
  };

  Ticket Begin(double now) {
    std::lock_guard lock(mutex);
    return {writes, Second(now)};
  }

  std::optional<std::string> Find(const std::string& request, double now) {
    std::lock_guard lock(mutex);
    const auto found = replies.find(request);
    if (found == replies.end() || found->second.ticket.writes != writes || found->second.ticket.second != Second(now))
      return std::nullopt;
    return found->second.reply;
  }

  void Keep(const std::string& request, const Ticket& ticket, std::string reply) {
    std::lock_guard lock(mutex);
    if (ticket.writes != writes) return;  // a write ended while it was read: it may not show it
    if (replies.size() >= most) replies.clear();  // old seconds' replies, or requests of many spellings
    replies[request] = {ticket, std::move(reply)};
  }

  // After every write, whatever its outcome.
  void Wrote() {
    std::lock_guard lock(mutex);
    ++writes;
    replies.clear();
  }

 private:
  struct Kept {
    Ticket ticket;
    std::string reply;
  };
  static std::int64_t Second(double now) { return static_cast<std::int64_t>(std::floor(now)); }

  static constexpr std::size_t most = 64;
  std::mutex mutex;
  std::uint64_t writes = 0;
  std::unordered_map<std::string, Kept> replies;
};

}  // namespace server
