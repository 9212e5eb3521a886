// What every store keeps and how: registration and its conflicts, submissions with their period
// totals in one transaction, replays and overlapping games refused with nothing written, a known
// profile recording only under its own name, rankings best first with ties by who reached the
// total first, texts kept byte for byte, data that outlives the process's connection, writers at
// the same time from several connections, name keys of an older scheme made again, a database
// that stops answering, and the players' reports of questions, one per profile and question of
// a bank's version, listed by question.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "StoreCases.h"
#include "server/Rules.h"

using server::Profile;
using protocol::QuestionKind;
using protocol::ReportReason;
using server::RankingEntry;
using server::RecordOutcome;
using server::RegisterOutcome;
using server::ReportedQuestion;
using server::ReportOutcome;
using server::Submission;
using namespace std::chrono_literals;

namespace {

// The key is the name lowered byte by byte, so "Ala", "ALA" and "aLa" share "ala" and conflict
// with each other, which the cases below rely on. It is made here rather than by server::NameKey,
// which only the test on re-made keys uses. The cast to unsigned char matters for names such as
// "Łukasz": std::tolower is undefined for the negative values that plain chars of multi-byte
// letters can have.
Profile Player(const std::string& id, const std::string& username) {
  std::string key;
  for (char c : username) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Profile{id, username, key, "", "k", "3"};
}

// Each call a fresh signature and a game of ten minutes after the last one's, so that no two are
// replays of each other or overlap.
Submission Score(const Profile& profile, int score, std::vector<std::string> periods = {"d1", "w1", "m1"}) {
  // Atomic because the test with several writers calls this from its threads at once; two equal
  // values would give two submissions one signature.
  static std::atomic<int> next = 0;
  // The first call starts at 1'700'001'000 and ends at 1'700'001'600, the second starts at
  // 1'700'002'000, so 400 seconds lie between neighbours. A test that wants a replay or an overlap
  // has to overwrite fields or build its Submission by hand.
  const std::int64_t start = 1'700'000'000 + std::int64_t{++next} * 1000;
  return Submission{profile.id, score, start, start + 600, "sig" + std::to_string(start), start + 600, std::move(periods)};
}

// A ranking shows the username, not the display name, together with the gender and avatar of the
// stored profile.
RankingEntry Entry(const Profile& profile, std::int64_t score) {
  return RankingEntry{profile.username, score, profile.gender, profile.avatar};
}

// The last field is the same in every report, so the differing times expected in the listings can
// come only from the receivedAt handed to Report.
protocol::QuestionReport StoredReport(const std::string& id, QuestionKind kind, int question, int bank, ReportReason reason) {
  return {kind, question, bank, reason, id, 1'790'000'000};
}

// Runs once for each StoreKind the suite is instantiated with, like every TEST_P here. Within one
// test each Open() reaches the same data, which is what lets later tests reopen a store and look
// at what an earlier one left.
TEST_P(StoreCases, RegistrationKeepsOneProfilePerIdentifierAndPerName) {
  auto store = Open();
  const Profile ala = Player("17", "Ala");
  struct Case {
    const char* what;
    Profile profile;
    RegisterOutcome expected;
  };
  // The order matters, as all cases run against one store. "Ola" is first refused under 17, which
  // already belongs to Ala, and is then accepted under 19: a refused registration must not reserve
  // the name it asked for.
  const Case cases[] = {
      {"new", ala, RegisterOutcome::Registered},
      {"the same again, a retry", ala, RegisterOutcome::AlreadyRegistered},
      {"the same name in another case", Player("17", "ALA"), RegisterOutcome::AlreadyRegistered},
      {"the name under another identifier", Player("18", "aLa"), RegisterOutcome::NameTaken},
      {"another name under the identifier", Player("17", "Ola"), RegisterOutcome::IdTaken},
      {"another player", Player("19", "Ola"), RegisterOutcome::Registered},
  };
  for (const Case& c : cases) EXPECT_EQ(store->Register(c.profile), c.expected) << c.what;

  EXPECT_EQ(store->FindProfile("17"), ala);  // the retries changed nothing
  EXPECT_EQ(store->FindProfile("19"), Player("19", "Ola"));
  EXPECT_EQ(store->FindProfile("18"), std::nullopt);
  EXPECT_EQ(store->FindProfile("1"), std::nullopt);  // not a prefix match
}

TEST_P(StoreCases, TextsAreKeptByteForByte) {
  auto store = Open();
  // Quotes, SQL, JSON, LIKE wildcards, backslashes, control characters and a four-byte UTF-8
  // character: each would come back changed, or break a statement, if a store pasted texts
  // together or escaped them twice.
  const std::string names[] = {
      "Łukasz Żółć", "x'); DROP TABLE profiles; --", "\"}],{\"msg\":\"ok", "100% _a_ \\n",
      "a\\\"b", "tab\tand\r\nlines", "emoji \xF0\x9F\x98\x80",
  };
  int id = 100;
  for (const std::string& name : names) {
    Profile profile = Player(std::to_string(++id), name);
    // Set after the key was made, so that username and display name differ and a store mixing up
    // the two would be noticed.
    profile.name = name + " (display)";
    // Nobody is registered beforehand: Record itself has to write the profile, so this path is
    // checked for the texts too.
    ASSERT_EQ(store->Record(Score(profile, 100, {"d-meta"}), profile), RecordOutcome::Recorded) << name;
    EXPECT_EQ(store->FindProfile(profile.id), profile) << name;
  }
  // All have 100 points, so the tie rule alone decides and the ranking must list the names in the
  // order they were recorded.
  std::vector<std::string> ranked;
  for (const RankingEntry& entry : store->Ranking("d-meta", 100)) ranked.push_back(entry.username);
  EXPECT_EQ(ranked, std::vector<std::string>(std::begin(names), std::end(names)));
}

TEST_P(StoreCases, RankingSumsEachPlayersScoresInItsPeriodBestFirst) {
  auto store = Open();
  const Profile ala = Player("1", "Ala"), ola = Player("2", "Ola"), ela = Player("3", "Ela");
  for (const Profile& p : {ala, ola, ela}) ASSERT_EQ(store->Register(p), RegisterOutcome::Registered);

  // In d1 Ala gets 300 + 400 = 700 and Ola 500 - 200 = 300, so a negative score lowers a total.
  // Ela's 900 goes to d2 and m1 only, which is why she leads the month and is missing from d1.
  ASSERT_EQ(store->Record(Score(ala, 300, {"d1", "m1"}), ala), RecordOutcome::Recorded);
  ASSERT_EQ(store->Record(Score(ola, 500, {"d1", "m1"}), ola), RecordOutcome::Recorded);
  ASSERT_EQ(store->Record(Score(ala, 400, {"d1", "m1"}), ala), RecordOutcome::Recorded);
  ASSERT_EQ(store->Record(Score(ela, 900, {"d2", "m1"}), ela), RecordOutcome::Recorded);
  ASSERT_EQ(store->Record(Score(ola, -200, {"d1", "m1"}), ola), RecordOutcome::Recorded);

  EXPECT_EQ(store->Ranking("d1", 100), (std::vector{Entry(ala, 700), Entry(ola, 300)}));
  EXPECT_EQ(store->Ranking("d2", 100), (std::vector{Entry(ela, 900)}));
  EXPECT_EQ(store->Ranking("m1", 100), (std::vector{Entry(ela, 900), Entry(ala, 700), Entry(ola, 300)}));
  // The limit cuts the list after sorting: it keeps the best two, not the first two recorded.
  EXPECT_EQ(store->Ranking("m1", 2), (std::vector{Entry(ela, 900), Entry(ala, 700)}));
  // A period nobody has played in is an empty ranking, not an error.
  EXPECT_EQ(store->Ranking("d3", 100), std::vector<RankingEntry>{});
}

TEST_P(StoreCases, TiesGoToWhoReachedTheTotalFirst) {
  auto store = Open();
  const Profile ala = Player("1", "Ala"), ola = Player("2", "Ola"), ela = Player("3", "Ela");
  // Totals after each step: Ola 200, Ala 100, Ela 500, Ala 500, Ola 500, Ela still 500. Ola plays
  // first but arrives at 500 last.
  ASSERT_EQ(store->Record(Score(ola, 200, {"d"}), ola), RecordOutcome::Recorded);
  ASSERT_EQ(store->Record(Score(ala, 100, {"d"}), ala), RecordOutcome::Recorded);
  ASSERT_EQ(store->Record(Score(ela, 500, {"d"}), ela), RecordOutcome::Recorded);
  ASSERT_EQ(store->Record(Score(ala, 400, {"d"}), ala), RecordOutcome::Recorded);  // Ala reaches 500 after Ela
  ASSERT_EQ(store->Record(Score(ola, 300, {"d"}), ola), RecordOutcome::Recorded);  // and Ola after Ala
  ASSERT_EQ(store->Record(Score(ela, 0, {"d"}), ela), RecordOutcome::Recorded);    // a zero reaches nothing new

  // Other tie rules would give other lists: by identifier Ala, Ola, Ela; by first game Ola, Ala,
  // Ela. Had the zero score renewed Ela's time, she would come last.
  EXPECT_EQ(store->Ranking("d", 100), (std::vector{Entry(ela, 500), Entry(ala, 500), Entry(ola, 500)}));
}

TEST_P(StoreCases, ReplaysAreRefusedWithNothingWritten) {
  auto store = Open();
  const Profile ala = Player("1", "Ala"), ola = Player("2", "Ola");
  const Submission first = Score(ala, 300, {"d"});
  ASSERT_EQ(store->Record(first, ala), RecordOutcome::Recorded);

  // Only the start is overwritten, so the signature stays fresh and the start alone must give the
  // replay away. The game now also overlaps the first one, yet Replay is expected: that check has
  // to win over the overlap check.
  Submission sameStart = Score(ala, 500, {"d"});
  sameStart.start = first.start;
  // The opposite case: a start of its own and another profile, with only the signature repeated.
  // Signatures are therefore unique across all players, while starts are unique per player.
  Submission sameSignature = Score(ola, 500, {"d"});
  sameSignature.signature = first.signature;
  struct Case {
    const char* what;
    Submission submission;
    Profile profile;
  };
  const Case cases[] = {
      {"the same submission again", first, ala},
      {"the same profile and start", sameStart, ala},
      {"the same signature from another, unknown profile", sameSignature, ola},
  };
  for (const Case& c : cases) EXPECT_EQ(store->Record(c.submission, c.profile), RecordOutcome::Replay) << c.what;

  // Still 300: none of the refused 500s was added to a total.
  EXPECT_EQ(store->Ranking("d", 100), (std::vector{Entry(ala, 300)}));
  EXPECT_EQ(store->FindProfile("2"), std::nullopt);  // the refused one registered nobody

  // The same start is fine for another player. It also shows that Ola's refused attempt left
  // nothing that blocks her from being registered now.
  Submission otherProfileSameStart = Score(ola, 100, {"d"});
  otherProfileSameStart.start = first.start;
  EXPECT_EQ(store->Record(otherProfileSameStart, ola), RecordOutcome::Recorded);
}

TEST_P(StoreCases, AGameOverlappingAnotherOfThePlayerIsRefusedWithNothingWritten) {
  auto store = Open();
  const Profile ala = Player("1", "Ala"), ola = Player("2", "Ola");
  constexpr std::int64_t at = 1'790'000'000;
  const Submission first{"1", 300, at, at + 600, "sig-first", at + 600, {"d"}};
  ASSERT_EQ(store->Record(first, ala), RecordOutcome::Recorded);

  // The profile is a reference, so the cases must not outlive ala and ola above.
  struct Case {
    const char* what;
    const Profile& profile;
    std::int64_t start, end;  // from the first game's start
    RecordOutcome expected;
  };
  // A game covers its start but not its end. One shared second is enough to refuse (-300 to 1, 599
  // to 900), while games that only touch (-600 to 0, 600 to 1200) are accepted. The refused ones
  // come first on purpose: had "around it" (-100 to 700) been kept, both touching games would
  // overlap it and fail.
  const Case cases[] = {
      {"inside it", ala, 100, 500, RecordOutcome::Overlap},
      {"around it", ala, -100, 700, RecordOutcome::Overlap},
      {"over its start", ala, -300, 1, RecordOutcome::Overlap},
      {"over its end", ala, 599, 900, RecordOutcome::Overlap},
      {"another player's at the same time", ola, 100, 500, RecordOutcome::Recorded},
      {"ending as it starts", ala, -600, 0, RecordOutcome::Recorded},
      {"starting as it ends", ala, 600, 1200, RecordOutcome::Recorded},
  };
  int serial = 0;
  for (const Case& c : cases) {
    // A signature for each case, and starts that no player repeats, keep the replay check out of
    // the way, so only the times decide.
    const Submission game{c.profile.id, 100, at + c.start, at + c.end, "sig-" + std::to_string(++serial), at + 1200, {"d"}};
    EXPECT_EQ(store->Record(game, c.profile), c.expected) << c.what;
  }
  EXPECT_EQ(store->Record(first, ala), RecordOutcome::Replay) << "a replay is a replay, not an overlap";
  // Ala has 300 from the first game and 100 from each of the two touching ones; the four refused
  // games add nothing.
  EXPECT_EQ(store->Ranking("d", 100), (std::vector{Entry(ala, 500), Entry(ola, 100)}));
}

TEST_P(StoreCases, AKnownProfileRecordsOnlyUnderItsOwnName) {
  auto store = Open();
  // Keys decide what counts as the same name: "Ola" gives "ola", which differs from the registered
  // "ala", while "ALA" gives "ala" and matches.
  const Profile ala = Player("1", "Ala"), underAnother = Player("1", "Ola"), inCapitals = Player("1", "ALA");
  ASSERT_EQ(store->Register(ala), RegisterOutcome::Registered);
  EXPECT_EQ(store->Record(Score(underAnother, 900, {"d"}), underAnother), RecordOutcome::ProfileMismatch);
  EXPECT_EQ(store->Record(Score(inCapitals, 100, {"d"}), inCapitals), RecordOutcome::Recorded);
  // The stored spelling stays "Ala" although the last accepted game came under "ALA".
  EXPECT_EQ(store->FindProfile("1"), ala);
  EXPECT_EQ(store->Ranking("d", 100), (std::vector{Entry(ala, 100)}));
}

TEST_P(StoreCases, ASubmissionRegistersAnUnknownProfileWhenItsNameIsFree) {
  auto store = Open();
  Profile ala = Player("1", "Ala");
  ala.name = "Alicja";
  ASSERT_EQ(store->Record(Score(ala, 300, {"d"}), ala), RecordOutcome::Recorded);
  EXPECT_EQ(store->FindProfile("1"), ala);

  // A known profile keeps what it holds, whatever the submission says.
  Profile changed = ala;
  // The username and its key stay as they were, so the submission is accepted; only fields that
  // must not overwrite the stored ones differ.
  changed.gender = "m";
  changed.avatar = "5";
  changed.name = "Inna";
  ASSERT_EQ(store->Record(Score(changed, 100, {"d"}), changed), RecordOutcome::Recorded);
  EXPECT_EQ(store->FindProfile("1"), ala);
  EXPECT_EQ(store->Ranking("d", 100), (std::vector{Entry(ala, 400)}));

  // Identifier 2 is unknown, so the store would have to register it, but the key "ala" belongs to
  // 1. The outcome is NameTaken, not the ProfileMismatch that a known identifier under a wrong
  // name gets, and neither profile nor score is written.
  const Profile thief = Player("2", "ALA");
  EXPECT_EQ(store->Record(Score(thief, 900, {"d"}), thief), RecordOutcome::NameTaken);
  EXPECT_EQ(store->FindProfile("2"), std::nullopt);
  EXPECT_EQ(store->Ranking("d", 100), (std::vector{Entry(ala, 400)}));
}

// A store made before the keys were skeletons: "Marek" and "Mаrek" (a Cyrillic "а") were two
// names then. Opened now, the first registered keeps the key, the later one a key of its own
// that still records its games, and nobody new can take either.
TEST_P(StoreCases, KeysMadeUnderAnotherSchemeAreMadeAgainOnOpening) {
  Open();  // the schema
  // The rows go straight into the table, past Register, with merely lowered names as keys.
  // Emptying store_settings as well makes the next Open() treat these keys as old and compute them
  // again.
  Execute(R"sql(
      INSERT INTO profiles (id, username, username_key, name, gender, avatar) VALUES
        ('1', 'Marek', 'marek', '', 'm', '1'), ('2', 'Mаrek', 'mаrek', '', 'm', '2'), ('3', 'Ala', 'ala', '', 'k', '3');
      DELETE FROM store_settings)sql");
  const auto reopened = Open();
  const auto keyOf = [&](const std::string& id) { return reopened->FindProfile(id)->usernameKey; };
  EXPECT_EQ(keyOf("1"), server::NameKey("Marek"));
  // Both spellings of Marek now lead to one NameKey. Profile 1 holds it, so profile 2 gets a key
  // derived from that one and its own identifier, which keeps the keys distinct.
  EXPECT_EQ(keyOf("2"), server::CollidingKey(server::NameKey("Mаrek"), "2"));
  EXPECT_EQ(keyOf("3"), server::NameKey("Ala"));

  // Carries the plain NameKey, as a client's profile would, not the colliding key that is stored.
  // The store has to recognise the player despite that difference.
  const Profile cyrillic{"2", "Mаrek", server::NameKey("Mаrek"), "", "m", "2"};
  EXPECT_EQ(reopened->Register(cyrillic), RegisterOutcome::AlreadyRegistered);
  EXPECT_EQ(reopened->Record(Score(cyrillic, 200, {"d"}), cyrillic), RecordOutcome::Recorded);
  EXPECT_EQ(reopened->Register({"4", "MAREK", server::NameKey("MAREK"), "", "m", "1"}), RegisterOutcome::NameTaken);
  EXPECT_EQ(Open()->FindProfile("2")->usernameKey, keyOf("2")) << "made again once";
}

TEST_P(StoreCases, AStoreThatCannotAnswerInTimeIsUnavailableUntilItCan) {
  constexpr auto deadline = 1000ms;
  auto store = Open(deadline);
  const Profile ala = Player("1", "Ala");
  ASSERT_EQ(store->Register(ala), RegisterOutcome::Registered);
  {
    // The guard keeps the database blocked until the end of this block; the calls after it need it
    // gone.
    const auto stalled = Stall();
    const auto began = std::chrono::steady_clock::now();
    EXPECT_THROW(store->Record(Score(ala, 100, {"d"}), ala), server::StoreUnavailable);
    EXPECT_THROW(store->Register(Player("2", "Ola")), server::StoreUnavailable);
    // Each waited no longer than its deadline, and a little for the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 2 * deadline + 2s);
  }
  // The same store object works again without being reopened. The ranking of 300 then shows that
  // the 100 which timed out was not written late.
  EXPECT_EQ(store->Record(Score(ala, 300, {"d"}), ala), RecordOutcome::Recorded);
  EXPECT_EQ(store->Ranking("d", 100), (std::vector{Entry(ala, 300)}));
}

TEST_P(StoreCases, WhatWasRecordedOutlivesTheConnection) {
  const Profile ala = Player("1", "Ala");
  {
    // The block destroys the first store before the second is opened, so nothing can be answered
    // from the first one's memory.
    auto store = Open();
    ASSERT_EQ(store->Record(Score(ala, 300, {"d"}), ala), RecordOutcome::Recorded);
  }
  auto reopened = Open();
  EXPECT_EQ(reopened->FindProfile("1"), ala);
  EXPECT_EQ(reopened->Ranking("d", 100), (std::vector{Entry(ala, 300)}));
}

TEST_P(StoreCases, WritersOnSeveralConnectionsAtOnceLoseNothing) {
  constexpr int writers = 4, each = 40;
  Open();  // the schema, before the writers race to make it
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w)
    threads.emplace_back([&, w] {
      // A store for each thread, so the writers compete in the database itself and not for one
      // shared object. All of them add to the same period, and each thread's first Record also
      // registers its player.
      auto store = Open();
      const Profile profile = Player(std::to_string(w + 1), "Gracz" + std::to_string(w + 1));
      for (int i = 0; i < each; ++i) EXPECT_EQ(store->Record(Score(profile, 100, {"d"}), profile), RecordOutcome::Recorded);
    });
  for (std::thread& t : threads) t.join();

  const auto ranking = Open()->Ranking("d", 100);
  ASSERT_EQ(ranking.size(), static_cast<std::size_t>(writers));
  // Each player must have 40 games of 100, so 4000. Totals read and written back without
  // protection would come out lower.
  for (const RankingEntry& entry : ranking) EXPECT_EQ(entry.score, 100 * each) << entry.username;
}

TEST_P(StoreCases, AReportIsKeptOncePerProfileQuestionAndBankVersion) {
  auto store = Open();
  for (const Profile& p : {Player("1", "Ala"), Player("2", "Ola"), Player("3", "Ela")}) ASSERT_EQ(store->Register(p), RegisterOutcome::Registered);
  constexpr auto board = QuestionKind::Board, final = QuestionKind::Final;
  struct Case {
    const char* what;
    protocol::QuestionReport report;
    std::int64_t receivedAt;
    ReportOutcome expected;
  };
  // The cases build on each other. What makes a report a duplicate is profile, kind, question and
  // bank version together; the reason is not part of it, so the Unclear at 120 is refused and the
  // Typo from 100 stays.
  const Case cases[] = {
      {"a first report", StoredReport("1", board, 17, 3, ReportReason::Typo), 100, ReportOutcome::Reported},
      {"the same again", StoredReport("1", board, 17, 3, ReportReason::Typo), 110, ReportOutcome::AlreadyReported},
      {"the same question for another reason", StoredReport("1", board, 17, 3, ReportReason::Unclear), 120,
       ReportOutcome::AlreadyReported},
      {"the question of another bank's version", StoredReport("1", board, 17, 4, ReportReason::Unclear), 130, ReportOutcome::Reported},
      {"the final's question of that id", StoredReport("1", final, 17, 3, ReportReason::WrongAnswer), 140, ReportOutcome::Reported},
      {"another player's of the first", StoredReport("2", board, 17, 3, ReportReason::WrongAnswer), 150, ReportOutcome::Reported},
      {"a third player's", StoredReport("3", board, 17, 3, ReportReason::Typo), 160, ReportOutcome::Reported},
      {"another question", StoredReport("2", board, 999'999'999, 3, ReportReason::Other), 170, ReportOutcome::Reported},
      {"an unknown profile's", StoredReport("4", board, 5, 3, ReportReason::Other), 180, ReportOutcome::UnknownProfile},
      {"an identifier's prefix", StoredReport("", board, 5, 3, ReportReason::Other), 190, ReportOutcome::UnknownProfile},
  };
  for (const Case& c : cases) EXPECT_EQ(store->Report(c.report, c.receivedAt), c.expected) << c.what;

  // Most reported first, then the latest first; the first report of a profile counts as it came.
  const std::vector<ReportedQuestion> all = {
      {3, board, 17, {1, 0, 2, 0}, 160},
      {3, board, 999'999'999, {0, 0, 0, 1}, 170},
      {3, final, 17, {1, 0, 0, 0}, 140},
      {4, board, 17, {0, 1, 0, 0}, 130},
  };
  // The four counts stand for WrongAnswer, Unclear, Typo and Other, and the last number is the
  // latest time received. Board question 17 of bank 3 has Typo from players 1 and 3 and
  // WrongAnswer from player 2, hence {1, 0, 2, 0} and 160. The other three have one report each
  // and follow by time: 170, 140, 130.
  EXPECT_EQ(store->Reports(0), all);
  // Only what was received at `since` or later counts.
  EXPECT_EQ(store->Reports(140),
            (std::vector<ReportedQuestion>{{3, board, 17, {1, 0, 1, 0}, 160}, {3, board, 999'999'999, {0, 0, 0, 1}, 170},
                                           {3, final, 17, {1, 0, 0, 0}, 140}}));
  // One past the last accepted report at 170. The refused ones came at 180 and 190, so an empty
  // list also proves that they left nothing behind.
  EXPECT_EQ(store->Reports(171), std::vector<ReportedQuestion>{});
  EXPECT_EQ(Open()->Reports(0), all) << "kept past the connection";
}

TEST_P(StoreCases, AReportIsUnavailableWhileTheStoreCannotAnswer) {
  constexpr auto deadline = 1000ms;
  auto store = Open(deadline);
  ASSERT_EQ(store->Register(Player("1", "Ala")), RegisterOutcome::Registered);
  const auto report = StoredReport("1", QuestionKind::Board, 17, 3, ReportReason::Typo);
  {
    const auto stalled = Stall();
    EXPECT_THROW(store->Report(report, 100), server::StoreUnavailable);
  }
  // Reported, not AlreadyReported: the attempt that timed out must not have been kept. The listing
  // confirms it with a single Typo received at 200, not at 100.
  EXPECT_EQ(store->Report(report, 200), ReportOutcome::Reported);
  EXPECT_EQ(store->Reports(0), (std::vector<ReportedQuestion>{{3, QuestionKind::Board, 17, {0, 0, 1, 0}, 200}}));
}

}  // namespace
