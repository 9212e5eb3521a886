// The SQLite store.
//
//   Schema       profiles, submissions (unique signature; unique profile and start; by profile,
//                end and start, for the overlap check), and period_totals indexed by period and
//                total, so a ranking reads only its rows; new_profiles by client address and
//                time, for the limit of new profiles an hour; question_reports, one per profile
//                and question of a bank's version; the name keys' scheme
//   Name keys    made again for every profile when their scheme changed
//   Operations   the six of Store, each with its deadline
//   (the connection, its statements, transactions and the pool: SqliteStoreConnection.h)
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>

#include "server/Rules.h"

namespace server {

namespace {

constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS profiles (
  id TEXT PRIMARY KEY,
  username TEXT NOT NULL,
  username_key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  gender TEXT NOT NULL,
  avatar TEXT NOT NULL
);
-- A player's report of a question, the first as it came: the app's time and the service's.
CREATE TABLE IF NOT EXISTS question_reports (
  profile_id TEXT NOT NULL REFERENCES profiles(id),
  kind TEXT NOT NULL,
  question_id INTEGER NOT NULL,
  bank_version INTEGER NOT NULL,
  reason TEXT NOT NULL,
  reported_at INTEGER NOT NULL,
  received_at INTEGER NOT NULL,
  PRIMARY KEY (profile_id, kind, question_id, bank_version)
);
CREATE INDEX IF NOT EXISTS question_reports_by_time ON question_reports (received_at);
CREATE TABLE IF NOT EXISTS submissions (
  seq INTEGER PRIMARY KEY,
  profile_id TEXT NOT NULL REFERENCES profiles(id),
  score INTEGER NOT NULL,
  started_at INTEGER NOT NULL,
  ended_at INTEGER NOT NULL,
  signature TEXT NOT NULL UNIQUE,
  accepted_at INTEGER NOT NULL,
  UNIQUE (profile_id, started_at)
);
CREATE TABLE IF NOT EXISTS period_totals (
  period TEXT NOT NULL,
  profile_id TEXT NOT NULL REFERENCES profiles(id),
  total INTEGER NOT NULL,
  reached_seq INTEGER NOT NULL,
  PRIMARY KEY (period, profile_id)
);
CREATE INDEX IF NOT EXISTS period_totals_ranking ON period_totals (period, total DESC, reached_seq);
-- The overlap check reads this index alone: its start beside its end spares a look-up of the
-- table for each of the player's games it passes (made in place of the index without the start).
DROP INDEX IF EXISTS submissions_by_end;
CREATE INDEX IF NOT EXISTS submissions_by_end_start ON submissions (profile_id, ended_at, started_at);
-- The new profiles of the last hour by client address; older rows go a few at a time.
CREATE TABLE IF NOT EXISTS new_profiles (
  address TEXT NOT NULL,
  registered_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS new_profiles_by_address ON new_profiles (address, registered_at);
CREATE INDEX IF NOT EXISTS new_profiles_by_time ON new_profiles (registered_at);
CREATE TABLE IF NOT EXISTS store_settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql";

using Query = SqliteConnection::Query;

std::optional<Profile> ReadProfile(SqliteConnection& db, std::string_view id) {
  Query query(db, "SELECT id, username, username_key, name, gender, avatar FROM profiles WHERE id = ?", {id});
  if (!query.Step()) return std::nullopt;
  return Profile{query.Text(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4), query.Text(5)};
}

// False when the name's key is held by another profile.
bool InsertProfile(SqliteConnection& db, const Profile& p) {
  bool violated = false;
  Query(db, "INSERT INTO profiles (id, username, username_key, name, gender, avatar) VALUES (?, ?, ?, ?, ?, ?)",
        {p.id, p.username, p.usernameKey, p.name, p.gender, p.avatar})
      .Step(&violated);
  return !violated;
}

// A place for one new profile of the quota's address, taken inside the open transaction and
// given back by its rollback; false when the hour's places are all taken. A few rows past the
// hour go each time, so that the table keeps about the last hour's.
bool TakeNewProfilePlace(SqliteConnection& db, const std::optional<NewProfileQuota>& quota) {
  if (!quota) return true;
  const std::int64_t hourAgo = quota->now - newProfileWindowSeconds;
  Query(db, "DELETE FROM new_profiles WHERE rowid IN (SELECT rowid FROM new_profiles WHERE registered_at <= ? LIMIT 4)",
        {hourAgo})
      .Step();
  Query count(db, "SELECT count(*) FROM new_profiles WHERE address = ? AND registered_at > ?", {quota->address, hourAgo});
  count.Step();
  if (count.Integer(0) >= quota->most) return false;
  Query(db, "INSERT INTO new_profiles (address, registered_at) VALUES (?, ?)", {quota->address, quota->now}).Step();
  return true;
}

// The name keys: when they were made under another scheme than NameKey's now (a store made
// before it, or a new version of the Unicode data), every profile's key is made again, in the
// order the profiles were registered (RekeyedNames), within the schema's transaction.
void Rekey(SqliteConnection& db) {
  const std::string scheme = NameKeyScheme();
  {
    Query held(db, "SELECT value FROM store_settings WHERE name = 'name_keys'", {});
    if (held.Step() && held.Text(0) == scheme) return;
  }
  std::vector<StoredName> names;
  {
    Query stored(db, "SELECT id, username FROM profiles ORDER BY rowid", {});
    while (stored.Step()) names.push_back({stored.Text(0), stored.Text(1)});
  }
  const std::vector<std::string> keys = RekeyedNames(names);
  // Out of the way first, so that no new key meets an old one on its way.
  db.Execute("UPDATE profiles SET username_key = char(31) || id");
  for (std::size_t i = 0; i < names.size(); ++i)
    Query(db, "UPDATE profiles SET username_key = ? WHERE id = ?", {keys[i], names[i].id}).Step();
  Query(db,
        "INSERT INTO store_settings (name, value) VALUES ('name_keys', ?) "
        "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        {scheme})
      .Step();
}

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path file, std::chrono::milliseconds deadline)
    : deadline(deadline), checkpointer(file, writeMutex), pool(std::move(file), &checkpointer) {
  SqlitePool::Lease lease(pool, NewDeadline());
  SqliteTransaction transaction(*lease);
  lease->Execute(schema);
  Rekey(*lease);
  transaction.Commit();
}

SqliteStore::~SqliteStore() = default;

std::unique_lock<std::timed_mutex> SqliteStore::Writing(Deadline until) {
  std::unique_lock lock(writeMutex, until);
  if (!lock.owns_lock()) throw StoreUnavailable("sqlite: another write held the store past the deadline");
  return lock;
}

RegisterOutcome SqliteStore::Register(const Profile& profile, const std::optional<NewProfileQuota>& quota) {
  const Deadline until = NewDeadline();
  SqlitePool::Lease lease(pool, until);
  SqliteConnection& db = *lease;
  const auto writing = Writing(until);
  SqliteTransaction transaction(db);
  // The place is taken first, as a retry also comes from the address; unless a profile is
  // made, the rollback gives it back.
  if (!TakeNewProfilePlace(db, quota)) return RegisterOutcome::QuotaFull;
  if (const auto held = ReadProfile(db, profile.id))
    return HoldsName(*held, profile.usernameKey) ? RegisterOutcome::AlreadyRegistered : RegisterOutcome::IdTaken;
  if (!InsertProfile(db, profile)) return RegisterOutcome::NameTaken;
  transaction.Commit();
  return RegisterOutcome::Registered;
}

std::optional<Profile> SqliteStore::FindProfile(const std::string& id) {
  SqlitePool::Lease lease(pool, NewDeadline());
  return ReadProfile(*lease, id);
}

namespace {

// One submission inside the open transaction.
RecordOutcome RecordOne(SqliteConnection& db, const Submission& s, const Profile& profile,
                        const std::optional<NewProfileQuota>& quota) {
  if (const auto held = ReadProfile(db, s.profileId)) {
    if (!HoldsName(*held, profile.usernameKey)) return RecordOutcome::ProfileMismatch;
  } else {
    if (!TakeNewProfilePlace(db, quota)) return RecordOutcome::QuotaFull;
    Profile fromForm = profile;
    fromForm.id = s.profileId;
    if (!InsertProfile(db, fromForm)) return RecordOutcome::NameTaken;
  }
  bool replay = false;
  Query(db, "INSERT INTO submissions (profile_id, score, started_at, ended_at, signature, accepted_at) VALUES (?, ?, ?, ?, ?, ?)",
        {s.profileId, std::int64_t{s.score}, s.start, s.end, s.signature, s.acceptedAt})
      .Step(&replay);
  if (replay) return RecordOutcome::Replay;
  const std::int64_t seq = db.LastRowId();
  // Games of one player touching at a second (one sent, the next begun) do not overlap.
  if (Query(db, "SELECT 1 FROM submissions WHERE profile_id = ? AND ended_at > ? AND started_at < ? AND seq <> ? LIMIT 1",
            {s.profileId, s.start, s.end, seq})
          .Step())
    return RecordOutcome::Overlap;
  // A score of 0 leaves the total as it was, and so the moment it was reached.
  for (const std::string& period : s.periods)
    Query(db, R"sql(
        INSERT INTO period_totals (period, profile_id, total, reached_seq) VALUES (?, ?, ?, ?)
        ON CONFLICT (period, profile_id) DO UPDATE SET
          total = total + excluded.total,
          reached_seq = CASE WHEN excluded.total = 0 THEN reached_seq ELSE excluded.reached_seq END)sql",
          {period, s.profileId, std::int64_t{s.score}, seq})
        .Step();
  return RecordOutcome::Recorded;
}

}  // namespace

struct SqliteStore::PendingRecord {
  PendingRecord(const Submission& submission, const Profile& profile, const std::optional<NewProfileQuota>& quota,
                Deadline deadline)
      : submission(submission), profile(profile), quota(quota), deadline(deadline) {}

  const Submission& submission;
  const Profile& profile;
  const std::optional<NewProfileQuota>& quota;
  Deadline deadline;
  RecordOutcome outcome = RecordOutcome::Recorded;
  std::exception_ptr error;
  bool done = false;
};

// Group commit: a submission that comes while a commit is under way waits for it; then the
// first of those waiting writes them all in one transaction, each under a savepoint of its own
// (a replay undoes only itself), and one sync of the disk answers them all. Every reply still
// waits for the commit that holds its submission. One still waiting at its deadline leaves the
// queue; a commit waits for locks no longer than the earliest deadline of its batch.
RecordOutcome SqliteStore::Record(const Submission& s, const Profile& profile, const std::optional<NewProfileQuota>& quota) {
  PendingRecord mine{s, profile, quota, NewDeadline()};
  std::unique_lock lock(queueMutex);
  queue.push_back(&mine);
  while (!mine.done) {
    if (committing) {
      const auto queued = std::find(queue.begin(), queue.end(), &mine);
      if (queued == queue.end()) {
        committed.wait(lock);  // in the batch being written, whose commit ends by its deadline
      } else if (committed.wait_until(lock, mine.deadline) == std::cv_status::timeout && !mine.done) {
        if (const auto still = std::find(queue.begin(), queue.end(), &mine); still != queue.end()) {
          queue.erase(still);
          throw StoreUnavailable("sqlite: the commit before this submission's took past the deadline");
        }
      }
      continue;
    }
    committing = true;
    std::vector<PendingRecord*> batch;
    batch.swap(queue);
    lock.unlock();
    RecordTogether(batch);
    lock.lock();
    for (PendingRecord* pending : batch) pending->done = true;
    committing = false;
    committed.notify_all();
  }
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.outcome;
}

void SqliteStore::RecordTogether(const std::vector<PendingRecord*>& batch) {
  try {
    const Deadline until =
        (*std::min_element(batch.begin(), batch.end(), [](auto* a, auto* b) { return a->deadline < b->deadline; }))->deadline;
    SqlitePool::Lease lease(pool, until);
    SqliteConnection& db = *lease;
    const auto writing = Writing(until);
    SqliteTransaction transaction(db);
    for (PendingRecord* pending : batch) {
      db.Execute("SAVEPOINT submission");
      try {
        pending->outcome = RecordOne(db, pending->submission, pending->profile, pending->quota);
      } catch (...) {
        pending->error = std::current_exception();
      }
      db.Execute(pending->outcome == RecordOutcome::Recorded && !pending->error
                     ? "RELEASE submission"
                     : "ROLLBACK TO submission; RELEASE submission");
    }
    transaction.Commit();
  } catch (...) {
    // Nothing of the batch was kept: each of them hears why. Nothing escapes, so that the
    // waiting writers are always woken.
    for (PendingRecord* pending : batch)
      if (!pending->error) pending->error = std::current_exception();
  }
}

std::vector<RankingEntry> SqliteStore::Ranking(const std::string& period, int limit) {
  SqlitePool::Lease lease(pool, NewDeadline());
  Query query(*lease, R"sql(
      SELECT p.username, t.total, p.gender, p.avatar
      FROM period_totals t JOIN profiles p ON p.id = t.profile_id
      WHERE t.period = ?
      ORDER BY t.total DESC, t.reached_seq
      LIMIT ?)sql",
              {period, std::int64_t{limit}});
  std::vector<RankingEntry> entries;
  while (query.Step()) entries.push_back({query.Text(0), query.Integer(1), query.Text(2), query.Text(3)});
  return entries;
}

// A report changes no total, so it needs no group commit: a write of its own, like a registration.
ReportOutcome SqliteStore::Report(const protocol::QuestionReport& r, std::int64_t receivedAt) {
  const Deadline until = NewDeadline();
  SqlitePool::Lease lease(pool, until);
  SqliteConnection& db = *lease;
  const auto writing = Writing(until);
  SqliteTransaction transaction(db);
  if (!Query(db, "SELECT 1 FROM profiles WHERE id = ?", {r.id}).Step()) return ReportOutcome::UnknownProfile;
  {
    Query kept(db, R"sql(
        INSERT INTO question_reports (profile_id, kind, question_id, bank_version, reason, reported_at, received_at)
        VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING 1)sql",
               {r.id, protocol::NameOf(r.kind), std::int64_t{r.question}, std::int64_t{r.bankVersion},
                protocol::NameOf(r.reason), r.time, receivedAt});
    if (!kept.Step()) return ReportOutcome::AlreadyReported;
  }
  transaction.Commit();
  return ReportOutcome::Reported;
}

std::vector<ReportedQuestion> SqliteStore::Reports(std::int64_t since) {
  static_assert(protocol::reportReasonNames.size() == 4, "a count for each reason");
  const auto& reasons = protocol::reportReasonNames;
  SqlitePool::Lease lease(pool, NewDeadline());
  Query query(*lease, R"sql(
      SELECT bank_version, kind, question_id, sum(reason = ?), sum(reason = ?), sum(reason = ?), sum(reason = ?),
             max(received_at)
      FROM question_reports WHERE received_at >= ?
      GROUP BY bank_version, kind, question_id
      ORDER BY count(*) DESC, max(received_at) DESC, bank_version, kind, question_id)sql",
              {reasons[0], reasons[1], reasons[2], reasons[3], since});
  std::vector<ReportedQuestion> questions;
  while (query.Step())
    questions.push_back({static_cast<int>(query.Integer(0)), StoredKind(query.Text(1)), static_cast<int>(query.Integer(2)),
                         {query.Integer(3), query.Integer(4), query.Integer(5), query.Integer(6)}, query.Integer(7)});
  return questions;
}

}  // namespace server
