#pragma once
// Slow clients cut off: every connection has a few seconds from its start, and again from the
// moment each reply starts to leave, for its next request to arrive whole; one that takes
// longer, however little it sends at a time, is late. While a request is served its connection
// has no deadline (the store has its own). Times are the service's clock, so that tests step it
// instead of waiting.
//
// This only keeps the books; the server asks for the late ones now and then and closes them.
// Safe to call from several threads at once.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace server {

class ConnectionDeadlines {
 public:
  using Id = std::uint64_t;

  explicit ConnectionDeadlines(double allowanceSeconds);

  // A new connection, or one whose reply is leaving: the allowance from `now`.
  void Allow(Id connection, double now);
  // A whole request of it is being served: no deadline until its reply.
  void Serving(Id connection);
  void Closed(Id connection);

  // The connections whose deadline has passed by `now`; each is reported once.
  std::vector<Id> Late(double now);
  std::size_t Watched();

 private:
  using Queue = std::multimap<double, Id>;
  void Unqueue(Id connection);

  double allowance;
  std::mutex mutex;
  Queue byDeadline;
  std::unordered_map<Id, Queue::iterator> queued;
};

}  // namespace server
