#include "server/ConnectionDeadlines.h"

namespace server {

ConnectionDeadlines::ConnectionDeadlines(double allowanceSeconds) : allowance(allowanceSeconds) {}

void ConnectionDeadlines::Unqueue(Id connection) {
  if (const auto found = queued.find(connection); found != queued.end()) {
    byDeadline.erase(found->second);
    queued.erase(found);
  }
}

void ConnectionDeadlines::Allow(Id connection, double now) {
  std::lock_guard lock(mutex);
  Unqueue(connection);
  queued[connection] = byDeadline.emplace(now + allowance, connection);
}

void ConnectionDeadlines::Serving(Id connection) {
  std::lock_guard lock(mutex);
  Unqueue(connection);
}

void ConnectionDeadlines::Closed(Id connection) {
  std::lock_guard lock(mutex);
  Unqueue(connection);
}

std::vector<ConnectionDeadlines::Id> ConnectionDeadlines::Late(double now) {
  std::lock_guard lock(mutex);
  std::vector<Id> late;
  while (!byDeadline.empty() && byDeadline.begin()->first <= now) {
    late.push_back(byDeadline.begin()->second);
    queued.erase(byDeadline.begin()->second);
    byDeadline.erase(byDeadline.begin());
  }
  return late;
}

std::size_t ConnectionDeadlines::Watched() {
  std::lock_guard lock(mutex);
  return queued.size();
}

}  // namespace server
