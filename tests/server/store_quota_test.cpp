// Store cases of the limit of new profiles from one client address, counted in the store so that
// every process sharing it holds the one limit: the hour's most and no more, by registration and
// by first submission alike, with a refused attempt writing nothing; the hour sliding on the
// service's clock; addresses apart; attempts that make no profile taking no place; two store
// objects on one database (two processes) sharing the count, also when writing at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "StoreCases.h"

using server::NewProfileQuota;
using server::Profile;
using server::RecordOutcome;
using server::RegisterOutcome;
using server::Submission;

namespace {

constexpr std::int64_t quotaStart = 1'781'712'000;
constexpr std::int64_t hour = server::newProfileWindowSeconds;

Profile Newcomer(int n) {
  const std::string name = "gracz" + std::to_string(n);
  return Profile{std::to_string(1000 + n), name, name, "", "k", "1"};
}

Submission FirstGame(const Profile& profile, std::int64_t at) {
  return Submission{profile.id, 50, at - 120, at - 60, "sig-" + profile.id, at, {"d"}};
}

NewProfileQuota From(const std::string& address, std::int64_t now, int most = 30) { return {address, now, most}; }

TEST_P(StoreCases, AnAddressRegistersTheHoursMostAndNoMoreWithTheRefusedWritingNothing) {
  auto store = Open();
  // Thirty within the hour, by registration and by first submission in turn.
  for (int n = 0; n < 30; ++n) {
    const Profile profile = Newcomer(n);
    const NewProfileQuota quota = From("192.0.2.7", quotaStart + n * 60);
    if (n % 2 == 0)
      ASSERT_EQ(store->Register(profile, quota), RegisterOutcome::Registered) << n;
    else
      ASSERT_EQ(store->Record(FirstGame(profile, quota.now), profile, quota), RecordOutcome::Recorded) << n;
  }
  const std::int64_t full = quotaStart + 59 * 60;
  const Profile late = Newcomer(30);
  EXPECT_EQ(store->Register(late, From("192.0.2.7", full)), RegisterOutcome::QuotaFull);
  EXPECT_EQ(store->Record(FirstGame(late, full), late, From("192.0.2.7", full)), RecordOutcome::QuotaFull);
  EXPECT_EQ(store->Register(Newcomer(0), From("192.0.2.7", full)), RegisterOutcome::QuotaFull)
      << "a retry too is refused while the address is full";
  EXPECT_FALSE(store->FindProfile(late.id));
  EXPECT_EQ(store->Ranking("d", 100).size(), 15u) << "the refused first game is not counted";
  const Submission another{Newcomer(1).id, 5, full - 30, full - 20, "again", full, {"d"}};
  EXPECT_EQ(store->Record(another, Newcomer(1), From("192.0.2.7", full)), RecordOutcome::Recorded)
      << "a known profile's game makes no new profile";
  EXPECT_EQ(store->Register(late, From("198.51.100.1", full)), RegisterOutcome::Registered) << "another address";

  // The first place leaves the hour at its registration's second an hour on, the next a minute later.
  EXPECT_EQ(store->Register(Newcomer(31), From("192.0.2.7", quotaStart + hour - 1)), RegisterOutcome::QuotaFull);
  EXPECT_EQ(store->Register(Newcomer(31), From("192.0.2.7", quotaStart + hour)), RegisterOutcome::Registered);
  EXPECT_EQ(store->Register(Newcomer(32), From("192.0.2.7", quotaStart + hour)), RegisterOutcome::QuotaFull);
  EXPECT_EQ(store->Register(Newcomer(32), From("192.0.2.7", quotaStart + hour + 60)), RegisterOutcome::Registered);
}

TEST_P(StoreCases, AnAttemptThatMakesNoProfileTakesNoPlace) {
  auto store = Open();
  const Profile ala{"17", "Ala", "ala", "", "k", "3"};
  const auto quota = From("192.0.2.7", quotaStart, 2);
  ASSERT_EQ(store->Register(ala, quota), RegisterOutcome::Registered);
  EXPECT_EQ(store->Register(ala, quota), RegisterOutcome::AlreadyRegistered);
  EXPECT_EQ(store->Register(Profile{"18", "ALA", "ala", "", "k", "3"}, quota), RegisterOutcome::NameTaken);
  EXPECT_EQ(store->Register(Profile{"17", "Ola", "ola", "", "k", "3"}, quota), RegisterOutcome::IdTaken);
  const Profile namesake{"19", "ala", "ala", "", "k", "3"};
  EXPECT_EQ(store->Record(FirstGame(namesake, quotaStart), namesake, quota), RecordOutcome::NameTaken);
  EXPECT_EQ(store->Register(Newcomer(1), quota), RegisterOutcome::Registered) << "the second place was still free";
  EXPECT_EQ(store->Register(Newcomer(2), quota), RegisterOutcome::QuotaFull);
}

TEST_P(StoreCases, TwoStoresOnOneDatabaseShareTheCount) {
  auto first = Open();
  auto second = Open();
  for (int n = 0; n < 30; ++n) {
    server::Store& store = n % 2 == 0 ? *first : *second;
    ASSERT_EQ(store.Register(Newcomer(n), From("192.0.2.7", quotaStart + n)), RegisterOutcome::Registered) << n;
  }
  EXPECT_EQ(first->Register(Newcomer(30), From("192.0.2.7", quotaStart + 40)), RegisterOutcome::QuotaFull);
  EXPECT_EQ(second->Register(Newcomer(30), From("192.0.2.7", quotaStart + 40)), RegisterOutcome::QuotaFull);
  const Profile late = Newcomer(31);
  EXPECT_EQ(second->Record(FirstGame(late, quotaStart + 40), late, From("192.0.2.7", quotaStart + 40)), RecordOutcome::QuotaFull);
}

TEST_P(StoreCases, RegistrationsOfOneAddressAtOnceOnTwoStoresPassTheMostNoFurther) {
  auto first = Open();
  auto second = Open();
  std::atomic<int> registered = 0;
  std::atomic<bool> go = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      server::Store& store = t % 2 == 0 ? *first : *second;
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 6; ++i) {
        const Profile profile = Newcomer(t * 10 + i);
        const auto quota = From("192.0.2.7", quotaStart, 30);
        const bool made = i % 2 == 0 ? store.Register(profile, quota) == RegisterOutcome::Registered
                                     : store.Record(FirstGame(profile, quotaStart), profile, quota) == RecordOutcome::Recorded;
        if (made) ++registered;
      }
    });
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(registered, 30) << "48 tried";
}

}  // namespace
