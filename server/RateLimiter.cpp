#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

RateLimiter::RateLimiter(double perSecond, double burst, std::size_t addressesHeld)
    : perSecond(perSecond), burst(burst), addressesHeld(addressesHeld) {}

bool RateLimiter::Allow(const std::string& address, double now) {
  std::lock_guard lock(mutex);
  auto found = buckets.find(address);
  if (found == buckets.end()) {
    if (buckets.size() >= addressesHeld) ForgetIdle(now);
    found = buckets.emplace(address, Bucket{burst, now}).first;
  }
  Bucket& bucket = found->second;
  bucket.tokens = std::min(burst, bucket.tokens + std::max(0.0, now - bucket.updated) * perSecond);
  bucket.updated = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

std::size_t RateLimiter::AddressesHeld() {
  std::lock_guard lock(mutex);
  return buckets.size();
}

void RateLimiter::ForgetIdle(double now) {
  std::erase_if(buckets, [&](const auto& entry) {
    return entry.second.tokens + (now - entry.second.updated) * perSecond >= burst;
  });
  // A flood from more addresses than are held: start afresh rather than grow without bound.
  if (buckets.size() >= addressesHeld) buckets.clear();
}

}  // namespace server
