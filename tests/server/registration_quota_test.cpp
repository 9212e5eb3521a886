// New profiles per address: the most in a window, places given back when no profile came of
// them, the window sliding on the clock given, addresses apart, exact with threads at once, and
// bounded memory under a flood of addresses.
#include "server/RegistrationQuota.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using server::RegistrationQuota;

TEST(RegistrationQuota, TheMostInAnyWindowWithPlacesNotKeptGivenBack) {
  RegistrationQuota quota(3, 3600);
  for (double at : {0.0, 10.0}) quota.Take("a", at).Keep();
  { auto unused = quota.Take("a", 20); }  // a name taken, a retry: no profile came of it
  quota.Take("a", 30).Keep();
  EXPECT_FALSE(quota.Take("a", 40)) << "the fourth within the hour";
  EXPECT_TRUE(quota.Take("b", 40)) << "another address";
  EXPECT_FALSE(quota.Take("a", 3599.9));
  auto place = quota.Take("a", 3600);
  EXPECT_TRUE(place) << "the first has left the window";
  place.Keep();
  EXPECT_FALSE(quota.Take("a", 3600)) << "only the first had left it";
}

TEST(RegistrationQuota, ThreadsAtOnceTakeNoMoreThanTheMost) {
  RegistrationQuota quota(30, 3600);
  std::atomic<int> taken = 0;
  std::atomic<bool> go = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 20; ++i)
        if (auto place = quota.Take("a", 1)) {
          place.Keep();
          ++taken;
        }
    });
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(taken, 30);
}

TEST(RegistrationQuota, AFloodOfAddressesHoldsNoMoreThanItsBound) {
  RegistrationQuota quota(30, 3600, 100);
  for (int i = 0; i < 1000; ++i) quota.Take("10.0." + std::to_string(i), i).Keep();
  EXPECT_LE(quota.AddressesHeld(), 100u);
  // The most recent are still counted; those quiet the longest went first.
  for (int i = 0; i < 29; ++i) quota.Take("10.0.999", 1000).Keep();
  EXPECT_FALSE(quota.Take("10.0.999", 1000));
  // An address whose window has passed is forgotten first.
  quota.Take("10.0.5000", 10'000).Keep();
  EXPECT_EQ(quota.AddressesHeld(), 1u);
}

}  // namespace
