// Requests per address on a clock the test sets: the burst, the refill, addresses apart, the key
// an address is counted by, and memory that stays bounded under many addresses without letting
// a flooder start afresh.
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
  EXPECT_EQ(Allowed(limiter, "10.0.0.1", 5, 200.0), 0);    // nor later, for the time it went back
}

TEST(RateLimiterTest, ANewAddressTakesThePlaceOfTheOneSeenLeastRecently) {
  server::RateLimiter limiter(20, 40, 100);
  EXPECT_EQ(Allowed(limiter, "flood", 40, 10.0), 40);
  // A thousand other addresses pass while the flooder keeps coming: it is never the one least
  // recently seen, so its bucket stays empty (starting everyone afresh would refill it).
  for (int i = 0; i < 1000; ++i) {
    limiter.Allow("a" + std::to_string(i), 10.0);
    EXPECT_FALSE(limiter.Allow("flood", 10.0)) << i;
    ASSERT_LE(limiter.AddressesHeld(), 100u);
  }
  EXPECT_EQ(limiter.AddressesHeld(), 100u);
  // The most recent ones are still held: their second request comes out of the same bucket.
  EXPECT_EQ(Allowed(limiter, "a999", 50, 10.0), 39);
  // The earliest are forgotten: a whole burst again.
  EXPECT_EQ(Allowed(limiter, "a0", 50, 10.0), 40);
}

TEST(RateLimiterTest, AnAddressIsCountedByItsIPv4OrItsIPv6Slash64) {
  struct Case {
    const char* address;
    const char* key;
  };
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::1", "::/64"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"not an address", "not an address"},
  };
  for (const Case& c : cases) EXPECT_EQ(server::CountingKey(c.address), c.key) << c.address;

  server::RateLimiter limiter(20, 40);
  EXPECT_EQ(Allowed(limiter, server::CountingKey("2001:db8::1"), 30, 0.0), 30);
  EXPECT_EQ(Allowed(limiter, server::CountingKey("2001:db8::ffff:2"), 30, 0.0), 10);  // the same /64
}

}  // namespace
