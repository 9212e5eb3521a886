// Requests per address on a clock the test sets: the burst, the refill, addresses apart, and
// memory that stays bounded under many addresses.
#include "server/RateLimiter.h"

#include <gtest/gtest.h>

namespace {

int Allowed(server::RateLimiter& limiter, const std::string& address, int tries, double now) {
  int allowed = 0;
  for (int i = 0; i < tries; ++i) allowed += limiter.Allow(address, now);
  return allowed;
}

TEST(RateLimiterTest, ABurstThenTheSteadyRate) {
  server::RateLimiter limiter(20, 40);
  EXPECT_EQ(Allowed(limiter, "10.0.0.1", 50, 100.0), 40);
  EXPECT_EQ(Allowed(limiter, "10.0.0.2", 50, 100.0), 40);  // each address has its own
  EXPECT_EQ(Allowed(limiter, "10.0.0.1", 10, 100.25), 5);  // one token every 1/20 s
  EXPECT_EQ(Allowed(limiter, "10.0.0.1", 50, 101.25), 20);
  EXPECT_EQ(Allowed(limiter, "10.0.0.1", 50, 200.0), 40);  // refilled, never above the burst
  EXPECT_EQ(Allowed(limiter, "10.0.0.1", 5, 150.0), 0);    // a clock that went back gives nothing
}

TEST(RateLimiterTest, ManyAddressesAreForgottenOnceIdle) {
  server::RateLimiter limiter(20, 40, 100);
  for (int i = 0; i < 1000; ++i) limiter.Allow("a" + std::to_string(i), 0.0);
  EXPECT_LE(limiter.AddressesHeld(), 100u);
  // An address still being held keeps its state while idle ones make room.
  EXPECT_EQ(Allowed(limiter, "flood", 40, 10.0), 40);
  for (int i = 0; i < 50; ++i) limiter.Allow("b" + std::to_string(i), 10.0);
  EXPECT_FALSE(limiter.Allow("flood", 10.0));
}

}  // namespace
