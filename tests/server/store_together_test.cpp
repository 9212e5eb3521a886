// Store cases of writers at the same moment, where the SQLite store writes submissions that
// arrive together in one commit and PostgreSQL lets concurrent transactions race: the same
// submission from many writers is recorded once, overlapping games of one player once, two
// first submissions of one profile under two names file one, and replays, unknown profiles and
// new scores mixed in one burst each get their own outcome and keep only their own writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "StoreCases.h"

using server::Profile;
using server::RecordOutcome;
using server::Submission;

namespace {

constexpr std::int64_t moment = 1'781'712'000;

Profile Named(const std::string& id, const std::string& username, const std::string& key) {
  return Profile{id, username, key, username, "m", "2"};
}

// A game of a minute from its start.
Submission Game(const std::string& id, int score, std::int64_t start) {
  return Submission{id, score, start, start + 60, "sig-" + id + "-" + std::to_string(start), moment, {"d"}};
}

// Runs every call on its own thread, all released at once; their outcomes in call order.
std::vector<RecordOutcome> AllAtOnce(server::Store& store, const std::vector<std::pair<Submission, Profile>>& calls) {
  std::vector<RecordOutcome> outcomes(calls.size());
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < calls.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      outcomes[i] = store.Record(calls[i].first, calls[i].second);
    });
  go = true;
  for (std::thread& thread : threads) thread.join();
  return outcomes;
}

TEST_P(StoreCases, TheSameSubmissionFromManyWritersAtOnceIsRecordedOnce) {
  auto store = Open();
  const Profile ala = Named("1", "Ala", "ala");
  const std::vector<std::pair<Submission, Profile>> calls(12, {Game("1", 700, moment - 600), ala});
  const auto outcomes = AllAtOnce(*store, calls);
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), RecordOutcome::Recorded), 1);
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), RecordOutcome::Replay), 11);
  EXPECT_EQ(store->Ranking("d", 10), (std::vector<server::RankingEntry>{{"Ala", 700, "m", "2"}}));
}

TEST_P(StoreCases, OverlappingGamesOfOnePlayerAtOnceAreRecordedOnce) {
  auto store = Open();
  const Profile ala = Named("1", "Ala", "ala");
  ASSERT_EQ(store->Register(ala), server::RegisterOutcome::Registered);
  std::vector<std::pair<Submission, Profile>> calls;
  for (int i = 0; i < 8; ++i) calls.push_back({Game("1", 100 * (i + 1), moment - 1000 + i), ala});  // each a minute, a second apart
  const auto outcomes = AllAtOnce(*store, calls);
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), RecordOutcome::Recorded), 1);
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), RecordOutcome::Overlap), 7);
  const auto recorded = std::find(outcomes.begin(), outcomes.end(), RecordOutcome::Recorded) - outcomes.begin();
  EXPECT_EQ(store->Ranking("d", 10), (std::vector<server::RankingEntry>{{"Ala", 100 * (recorded + 1), "m", "2"}}));
}

// Whichever name comes first holds the profile; the other is refused inside the same write, not
// filed under it.
TEST_P(StoreCases, TwoFirstSubmissionsOfOneProfileUnderTwoNamesAtOnceFileOne) {
  auto store = Open();
  std::vector<server::RankingEntry> expected;
  for (int round = 0; round < 8; ++round) {
    const std::string id = std::to_string(100 + round);
    const Profile ala = Named(id, "Ala" + id, "ala" + id), ola = Named(id, "Ola" + id, "ola" + id);
    const auto outcomes = AllAtOnce(*store, {{Game(id, 300, moment - 5000), ala}, {Game(id, 500, moment - 3000), ola}});
    const bool alaFirst = outcomes[0] == RecordOutcome::Recorded;
    EXPECT_EQ(outcomes, alaFirst ? (std::vector{RecordOutcome::Recorded, RecordOutcome::ProfileMismatch})
                                 : (std::vector{RecordOutcome::ProfileMismatch, RecordOutcome::Recorded}))
        << "round " << round;
    EXPECT_EQ(store->FindProfile(id), alaFirst ? ala : ola);
    expected.push_back({alaFirst ? ala.username : ola.username, alaFirst ? 300 : 500, "m", "2"});
  }
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
  EXPECT_EQ(store->Ranking("d", 100), expected);
}

TEST_P(StoreCases, ABurstOfMixedSubmissionsKeepsEachOutcomeApart) {
  auto store = Open();
  const Profile ala = Named("1", "Ala", "ala"), ola = Named("2", "Ola", "ola");
  ASSERT_EQ(store->Record(Game("1", 100, moment - 5000), ala), RecordOutcome::Recorded);
  const Submission replay = Game("1", 100, moment - 5000);
  const std::vector<std::pair<Submission, Profile>> calls = {
      {replay, ala},                                              // a replay
      {Game("3", 900, moment - 700), Named("3", "ALA", "ala")},  // an unknown profile, its name taken
      {Game("1", 200, moment - 800), ala},                       // a new score of a known player
      {Game("2", 400, moment - 900), ola},                       // an unknown profile, its name free
      {replay, ala},                                              // the replay again
      {Game("2", 500, moment - 1000), ola},                      // the new player again
  };
  const auto outcomes = AllAtOnce(*store, calls);
  EXPECT_EQ(outcomes, (std::vector{RecordOutcome::Replay, RecordOutcome::NameTaken, RecordOutcome::Recorded,
                                   RecordOutcome::Recorded, RecordOutcome::Replay, RecordOutcome::Recorded}));
  EXPECT_EQ(store->FindProfile("3"), std::nullopt);
  EXPECT_EQ(store->FindProfile("2"), ola);
  EXPECT_EQ(store->Ranking("d", 10),
            (std::vector<server::RankingEntry>{{"Ola", 900, "m", "2"}, {"Ala", 300, "m", "2"}}));
}

}  // namespace
