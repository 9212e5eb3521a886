// The SQLite store.
//
//   Schema       profiles, submissions (unique signature; unique profile and start), and
//                period_totals indexed by period and total, so a ranking reads only its rows
//   Connection   RAII for the handle and its prepared statements; errors become StoreError
//   Transaction  BEGIN IMMEDIATE, rolled back unless committed
//   Operations   the four of Store
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <variant>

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
)sql";

// How long a writer waits for another connection's transaction before giving up.
constexpr int busyTimeoutMs = 10'000;

using Value = std::variant<std::int64_t, std::string_view>;

}  // namespace

class SqliteConnection {
 public:
  explicit SqliteConnection(const std::filesystem::path& file) {
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      throw StoreError("cannot open " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // WAL lets readers go on beside a writer; FULL makes every commit reach the disk before
    // the reply, so an accepted score outlives a kill of the process and of the machine.
    Execute("PRAGMA journal_mode = WAL");
    Execute("PRAGMA synchronous = FULL");
    Execute("PRAGMA foreign_keys = ON");
  }
  ~SqliteConnection() {
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Statements without values, one after another (the schema, pragmas, transaction control).
  void Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : sqlite3_errmsg(db);
      sqlite3_free(error);
      throw StoreError(std::string("sqlite: ") + why);
    }
  }

  // One prepared statement with its values bound, stepped by its user and reset when done.
  class Query {
   public:
    Query(SqliteConnection& connection, const char* sql, std::initializer_list<Value> values)
        : connection(connection), statement(connection.Prepare(sql)) {
      int index = 0;
      for (const Value& value : values) {
        ++index;
        const int rc = std::holds_alternative<std::int64_t>(value)
                           ? sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value))
                           : sqlite3_bind_text(statement, index, std::get<std::string_view>(value).data(),
                                               static_cast<int>(std::get<std::string_view>(value).size()), SQLITE_STATIC);
        if (rc != SQLITE_OK) connection.Fail("bind");
      }
    }
    ~Query() {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // True while a row is there. A unique or primary key violation comes back as `violated`
    // when the caller asked for it; every other failure throws.
    bool Step(bool* violated = nullptr) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      if (violated && (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)) {
        *violated = true;
        return false;
      }
      connection.Fail("step");
    }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(statement, column); }
    std::string Text(int column) const {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
    }

   private:
    SqliteConnection& connection;
    sqlite3_stmt* statement;
  };

  std::int64_t LastRowId() const { return sqlite3_last_insert_rowid(db); }

  [[noreturn]] void Fail(const char* what) const {
    throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
  }

 private:
  sqlite3_stmt* Prepare(const char* sql) {
    auto found = statements.find(sql);
    if (found != statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) Fail("prepare");
    statements.emplace(sql, statement);
    return statement;
  }

  sqlite3* db = nullptr;
  // Keyed by the address of the literal SQL text: each call site's statement is made once.
  std::unordered_map<const char*, sqlite3_stmt*> statements;
};

namespace {

// BEGIN IMMEDIATE takes the write lock at once, so the checks a write makes first hold until
// its commit; anything left uncommitted is rolled back.
class Transaction {
 public:
  explicit Transaction(SqliteConnection& connection) : connection(connection) { connection.Execute("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!committed) Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit() {
    connection.Execute("COMMIT");
    committed = true;
  }

 private:
  void Rollback() noexcept {
    try {
      connection.Execute("ROLLBACK");
    } catch (const StoreError&) {
      // a failed statement may have ended the transaction already
    }
  }

  SqliteConnection& connection;
  bool committed = false;
};

std::optional<Profile> ReadProfile(SqliteConnection& db, std::string_view id) {
  SqliteConnection::Query query(db, "SELECT id, username, username_key, name, gender, avatar FROM profiles WHERE id = ?", {id});
  if (!query.Step()) return std::nullopt;
  return Profile{query.Text(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4), query.Text(5)};
}

// False when the name's key is held by another profile.
bool InsertProfile(SqliteConnection& db, const Profile& p) {
  bool violated = false;
  SqliteConnection::Query(db, "INSERT INTO profiles (id, username, username_key, name, gender, avatar) VALUES (?, ?, ?, ?, ?, ?)",
                          {p.id, p.username, p.usernameKey, p.name, p.gender, p.avatar})
      .Step(&violated);
  return !violated;
}

}  // namespace

class SqliteStore::Lease {
 public:
  explicit Lease(SqliteStore& store) : store(store) {
    {
      std::lock_guard lock(store.poolMutex);
      if (!store.idle.empty()) {
        connection = std::move(store.idle.back());
        store.idle.pop_back();
      }
    }
    if (!connection) connection = std::make_unique<SqliteConnection>(store.file);
  }
  ~Lease() {
    std::lock_guard lock(store.poolMutex);
    store.idle.push_back(std::move(connection));
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  SqliteConnection& operator*() const { return *connection; }

 private:
  SqliteStore& store;
  std::unique_ptr<SqliteConnection> connection;
};

SqliteStore::SqliteStore(std::filesystem::path file) : file(std::move(file)) {
  Lease lease(*this);
  Transaction transaction(*lease);
  (*lease).Execute(schema);
  transaction.Commit();
}

SqliteStore::~SqliteStore() = default;

RegisterOutcome SqliteStore::Register(const Profile& profile) {
  Lease lease(*this);
  SqliteConnection& db = *lease;
  std::lock_guard writing(writeMutex);
  Transaction transaction(db);
  if (const auto held = ReadProfile(db, profile.id))
    return held->usernameKey == profile.usernameKey ? RegisterOutcome::AlreadyRegistered : RegisterOutcome::IdTaken;
  if (!InsertProfile(db, profile)) return RegisterOutcome::NameTaken;
  transaction.Commit();
  return RegisterOutcome::Registered;
}

std::optional<Profile> SqliteStore::FindProfile(const std::string& id) {
  Lease lease(*this);
  return ReadProfile(*lease, id);
}

namespace {

// One submission inside the open transaction.
RecordOutcome RecordOne(SqliteConnection& db, const Submission& s, const Profile& profile) {
  if (!ReadProfile(db, s.profileId)) {
    Profile fromForm = profile;
    fromForm.id = s.profileId;
    if (!InsertProfile(db, fromForm)) return RecordOutcome::NameTaken;
  }
  bool replay = false;
  SqliteConnection::Query(db, "INSERT INTO submissions (profile_id, score, started_at, ended_at, signature, accepted_at) VALUES (?, ?, ?, ?, ?, ?)",
                          {s.profileId, std::int64_t{s.score}, s.start, s.end, s.signature, s.acceptedAt})
      .Step(&replay);
  if (replay) return RecordOutcome::Replay;
  const std::int64_t seq = db.LastRowId();
  // A score of 0 leaves the total as it was, and so the moment it was reached.
  for (const std::string& period : s.periods)
    SqliteConnection::Query(db, R"sql(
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
  PendingRecord(const Submission& submission, const Profile& profile) : submission(submission), profile(profile) {}

  const Submission& submission;
  const Profile& profile;
  RecordOutcome outcome = RecordOutcome::Recorded;
  std::exception_ptr error;
  bool done = false;
};

// Group commit: a submission that comes while a commit is under way waits for it; then the
// first of those waiting writes them all in one transaction, each under a savepoint of its own
// (a replay undoes only itself), and one sync of the disk answers them all. Every reply still
// waits for the commit that holds its submission.
RecordOutcome SqliteStore::Record(const Submission& s, const Profile& profile) {
  PendingRecord mine{s, profile};
  std::unique_lock lock(queueMutex);
  queue.push_back(&mine);
  while (!mine.done) {
    if (committing) {
      committed.wait(lock);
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
    Lease lease(*this);
    SqliteConnection& db = *lease;
    std::lock_guard writing(writeMutex);
    Transaction transaction(db);
    for (PendingRecord* pending : batch) {
      db.Execute("SAVEPOINT submission");
      try {
        pending->outcome = RecordOne(db, pending->submission, pending->profile);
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
  Lease lease(*this);
  SqliteConnection::Query query(*lease, R"sql(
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

}  // namespace server
