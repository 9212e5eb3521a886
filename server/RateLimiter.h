#pragma once
// Requests per address: a bucket of `burst` tokens per address, refilled at `perSecond`; a
// request takes one, and with none left it is refused. Memory stays bounded: when many
// addresses are held, those whose buckets have refilled (idle ones) are forgotten.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst, std::size_t addressesHeld = 10'000);

  // `now` in seconds on any clock that does not go back.
  bool Allow(const std::string& address, double now);
  std::size_t AddressesHeld();

 private:
  struct Bucket {
    double tokens;
    double updated;
  };
  void ForgetIdle(double now);

  double perSecond, burst;
  std::size_t addressesHeld;
  std::mutex mutex;
  std::unordered_map<std::string, Bucket> buckets;
};

}  // namespace server
