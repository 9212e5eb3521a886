#pragma once
// Requests per address: a bucket of `burst` tokens per address, refilled at `perSecond`; a
// request takes one, and with none left it is refused. Memory stays bounded: at most
// `addressesHeld` buckets, and a new address takes the place of the one seen least recently,
// so that a flooder who keeps coming keeps its empty bucket whatever else arrives.
//
// CountingKey gives the key an address is counted by, here and by every other per-address limit.
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

// IPv4 as dotted text; IPv6 by its /64 (what one subscriber is given, so that a client cannot
// take a fresh address for each request), as text; an IPv4-mapped IPv6 address as the IPv4 one.
// Anything else is its own key, as it came.
std::string CountingKey(std::string_view address);

class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst, std::size_t addressesHeld = 10'000);

  // `key` from CountingKey; `now` in seconds on any clock that does not go back.
  bool Allow(const std::string& key, double now);
  std::size_t AddressesHeld();

 private:
  struct Bucket {
    std::string key;
    double tokens;
    double updated;
  };

  double perSecond, burst;
  std::size_t addressesHeld;
  std::mutex mutex;
  std::list<Bucket> recent;  // the most recently seen first
  std::unordered_map<std::string, std::list<Bucket>::iterator> buckets;
};

}  // namespace server
