/*
 * Token buckets sit in a list ordered by last use, and a map from key to list position finds them
 * without a search. CountingKey turns an address into the key that callers pass to Allow. One
 * mutex guards both containers, which hold the same keys.
 */
#include "server/RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace server {

std::string CountingKey(std::string_view address) {
  const std::string text(address);
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;  // IPv4 text, or not an address
  char shown[INET6_ADDRSTRLEN] = {};
  if (IN6_IS_ADDR_V4MAPPED(&v6)) return inet_ntop(AF_INET, &v6.s6_addr[12], shown, sizeof shown);
  std::memset(&v6.s6_addr[8], 0, 8);
  return std::string(inet_ntop(AF_INET6, &v6, shown, sizeof shown)) + "/64";
}

RateLimiter::RateLimiter(double perSecond, double burst, std::size_t addressesHeld)
    : perSecond(perSecond), burst(burst), addressesHeld(std::max<std::size_t>(1, addressesHeld)) {}

bool RateLimiter::Allow(const std::string& key, double now) {
  std::lock_guard lock(mutex);
  auto found = buckets.find(key);
  if (found == buckets.end()) {
    if (buckets.size() >= addressesHeld) {
      // The map entry goes first, as its key is read from the list node that pop_back destroys.
      buckets.erase(recent.back().key);
      recent.pop_back();
    }
    recent.push_front(Bucket{key, burst, now});
    found = buckets.emplace(key, recent.begin()).first;
  } else {
    recent.splice(recent.begin(), recent, found->second);
  }
  Bucket& bucket = *found->second;
  // At 2 tokens a second, a bucket left at 0.5 holds 2.5 a second later, and 1.5 after this
  // request.
  bucket.tokens = std::min(burst, bucket.tokens + std::max(0.0, now - bucket.updated) * perSecond);
  bucket.updated = std::max(bucket.updated, now);
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

std::size_t RateLimiter::AddressesHeld() {
  std::lock_guard lock(mutex);
  return buckets.size();
}

}  // namespace server
