#pragma once
// Where the score service keeps what it accepted: profiles, submissions, a running total per
// player and period that rankings read, and the players' reports of questions. One small interface with two implementations (SQLite
// here, PostgreSQL for a deployment of several service processes), which pass the same cases
// (tests/server/StoreCases.h). The rules decide; a store only keeps, atomically.
//
// Every operation is one transaction, safe to call from several threads and processes at once,
// and has a deadline (storeDeadline): a store that cannot answer by then, or whose database went
// away, throws StoreUnavailable; one that cannot do its work otherwise (disk full, a broken
// file) throws StoreError. Either way the next operation tries afresh.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Forms.h"

namespace server {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The database did not answer within the deadline, or it went away: a wait, not a fault.
struct StoreUnavailable : StoreError {
  using StoreError::StoreError;
};

// How long an operation may take, waiting for a connection and for the database included.
inline constexpr std::chrono::milliseconds storeDeadline{5000};

struct Profile {
  std::string id;           // the app's profile identifier, 1 to 20 digits, kept as text
  std::string username;     // the login name as registered, blanks at both ends trimmed
  std::string usernameKey;  // the login name's key (NameKey): unique
  std::string name;         // the display name; empty until a submission brings it
  std::string gender;       // "k" or "m"
  std::string avatar;       // "1" to "5"

  bool operator==(const Profile&) const = default;
};

// The key a profile is given when, as keys are made again, its name comes to share its key with
// an older profile's: the key, a control character no name's key holds, and its identifier.
inline std::string CollidingKey(const std::string& key, const std::string& id) { return key + '\x1F' + id; }

// Whether a stored profile holds the name of this key, under the key itself or as its own
// colliding key.
inline bool HoldsName(const Profile& stored, const std::string& key) {
  return stored.usernameKey == key || stored.usernameKey == CollidingKey(key, stored.id);
}

// The limit of new profiles from one client address: at most `most` registered in the hour up
// to `now` (the service's clock, Unix seconds). The store counts them in the transaction that
// registers, so that every process sharing it holds the one limit.
struct NewProfileQuota {
  std::string address;  // the client's address as the service counts it
  std::int64_t now = 0;
  int most = 0;
};

inline constexpr std::int64_t newProfileWindowSeconds = 60 * 60;

enum class RegisterOutcome {
  Registered,         // a new profile
  AlreadyRegistered,  // this identifier already holds this name: a retry, nothing changes
  NameTaken,          // another profile holds the name (by its key)
  IdTaken,            // this identifier holds another name
  QuotaFull,          // the address registered its most in the hour; nothing was written
};

// An accepted submission, as the rules passed it.
struct Submission {
  std::string profileId;
  std::int32_t score = 0;
  std::int64_t start = 0;       // `s` of the form
  std::int64_t end = 0;         // `e` of the form
  std::string signature;        // `hash` of the form
  std::int64_t acceptedAt = 0;  // the service's clock, Unix seconds
  // The keys of the periods the score counts in (the day, the week, the month that hold its
  // end); a store treats them as opaque texts.
  std::vector<std::string> periods;
};

enum class RecordOutcome {
  Recorded,
  Replay,           // the same signature, or the same profile and start, was recorded before
  Overlap,          // the profile has a recorded game whose time from start to end overlaps this one's
  NameTaken,        // the profile was unknown and its login name is held by another
  ProfileMismatch,  // the profile is known under another login name
  QuotaFull,        // the profile was unknown and the address registered its most in the hour
};

struct RankingEntry {
  std::string username;
  std::int64_t score = 0;  // the player's total in the period
  std::string gender;
  std::string avatar;

  bool operator==(const RankingEntry&) const = default;
};

enum class ReportOutcome {
  Reported,
  AlreadyReported,  // this profile reported this question of this bank's version before: it stays as it was
  UnknownProfile,   // no profile of the identifier; nothing was written
};

// The reports of one question (its bank's version, kind and id in the bank), counted by reason.
struct ReportedQuestion {
  int bankVersion = 0;
  protocol::QuestionKind kind = protocol::QuestionKind::Board;
  int question = 0;
  std::array<std::int64_t, protocol::reportReasonNames.size()> reasons{};  // in ReportReason's order
  std::int64_t latest = 0;  // when the latest of them was received, the service's clock

  std::int64_t Total() const {
    std::int64_t total = 0;
    for (const std::int64_t count : reasons) total += count;
    return total;
  }
  bool operator==(const ReportedQuestion&) const = default;
};

// The kind of a stored report, named as the store wrote it (protocol::NameOf); a text of no
// kind is a broken row: StoreError.
inline protocol::QuestionKind StoredKind(std::string_view name) {
  if (const auto kind = protocol::QuestionKindNamed(name)) return *kind;
  throw StoreError("a question report of no known kind: " + std::string(name));
}

class Store {
 public:
  virtual ~Store() = default;

  // A new profile counts against `quota` when one is given (the service always gives one); a
  // request refused by it writes nothing, a retry of a registered profile included.
  virtual RegisterOutcome Register(const Profile& profile, const std::optional<NewProfileQuota>& quota = std::nullopt) = 0;
  virtual std::optional<Profile> FindProfile(const std::string& id) = 0;

  // Keeps the submission and adds its score to the player's total of each of its periods, all
  // in one transaction. A profile the store does not know is registered from `profile` in the
  // same transaction; a known one keeps what it holds, and must hold the form's login name.
  // Every check is made inside the transaction, so that writers at the same moment cannot pass
  // it together. A profile registered here counts against `quota` as in Register. Unless
  // Recorded, nothing is written.
  virtual RecordOutcome Record(const Submission& submission, const Profile& profile,
                               const std::optional<NewProfileQuota>& quota = std::nullopt) = 0;

  // One entry per player with a total in the period, best first, ties by who reached the
  // total first; at most `limit` entries.
  virtual std::vector<RankingEntry> Ranking(const std::string& period, int limit) = 0;

  // Keeps a registered profile's report of a question, received at `receivedAt` (the service's
  // clock): one per profile, question and bank's version, the first as it came.
  virtual ReportOutcome Report(const protocol::QuestionReport& report, std::int64_t receivedAt) = 0;
  // The questions with reports received at `since` or later, most reported first, ties by the
  // latest report first (then by bank's version, kind and id, so that the order is always one).
  virtual std::vector<ReportedQuestion> Reports(std::int64_t since) = 0;
};

}  // namespace server
