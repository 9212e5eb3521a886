// The PostgreSQL store.
//
//   Schema       the SQLite store's tables in PostgreSQL's types, made under an advisory lock so
//                that service processes starting together do not race to make them
//   Statements   prepared once per connection, every value bound
//   Time-outs    what the URL and each session are given, and the errors that mean "no answer"
//   Watch        the thread that cuts the connection of an operation past its deadline
//   Pool         Lease: a connection per operation, had by the deadline; a broken or cut one is
//                not handed out again
//   Name keys    made again for every profile when their scheme changed
//   Operations   the six of Store; writes in one transaction each, reads in one statement
#include "server/PostgresStore.h"

#include <pqxx/pqxx>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <unordered_map>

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
-- A player's report of a question, the first as it came. Made next to profiles: made anew, its
-- reference takes the profiles' lock, which comes before any other in a submission's order.
CREATE TABLE IF NOT EXISTS question_reports (
  profile_id TEXT NOT NULL REFERENCES profiles(id),
  kind TEXT NOT NULL,
  question_id INTEGER NOT NULL,
  bank_version INTEGER NOT NULL,
  reason TEXT NOT NULL,
  reported_at BIGINT NOT NULL,
  received_at BIGINT NOT NULL,
  PRIMARY KEY (profile_id, kind, question_id, bank_version)
);
CREATE INDEX IF NOT EXISTS question_reports_by_time ON question_reports (received_at);
CREATE TABLE IF NOT EXISTS submissions (
  seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  profile_id TEXT NOT NULL REFERENCES profiles(id),
  score INTEGER NOT NULL,
  started_at BIGINT NOT NULL,
  ended_at BIGINT NOT NULL,
  signature TEXT NOT NULL UNIQUE,
  accepted_at BIGINT NOT NULL,
  UNIQUE (profile_id, started_at)
);
CREATE TABLE IF NOT EXISTS period_totals (
  period TEXT NOT NULL,
  profile_id TEXT NOT NULL REFERENCES profiles(id),
  total BIGINT NOT NULL,
  reached_seq BIGINT NOT NULL,
  PRIMARY KEY (period, profile_id)
);
-- Each index takes its table's share lock, even when it is there already: in the order in which
-- a submission's transaction writes the tables, so that one running meanwhile cannot deadlock.
CREATE INDEX IF NOT EXISTS submissions_by_end ON submissions (profile_id, ended_at);
CREATE INDEX IF NOT EXISTS period_totals_ranking ON period_totals (period, total DESC, reached_seq);
-- The new profiles of the last hour by client address; older rows go a few at a time.
CREATE TABLE IF NOT EXISTS new_profiles (
  address TEXT NOT NULL,
  registered_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS new_profiles_by_address ON new_profiles (address, registered_at);
CREATE INDEX IF NOT EXISTS new_profiles_by_time ON new_profiles (registered_at);
CREATE TABLE IF NOT EXISTS store_settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql";

// The advisory lock the schema is made under: any fixed number, the same in every process.
constexpr std::int64_t schemaLock = 0x7465'6c65'7475'726e;
// The class of the advisory locks, one per client address, that new profiles are counted
// under: any fixed number, the same in every process.
constexpr std::int32_t newProfilesLock = 0x7470'726f;
constexpr std::chrono::milliseconds schemaDeadline = std::chrono::minutes(10);

struct Statement {
  const char* name;
  const char* sql;
};

constexpr Statement statements[] = {
    {"find_profile", "SELECT id, username, username_key, name, gender, avatar FROM profiles WHERE id = $1"},
    // The player's row held until the commit: one player's submissions are settled one at a time.
    {"lock_profile", "SELECT id, username, username_key, name, gender, avatar FROM profiles WHERE id = $1 FOR UPDATE"},
    // Nothing when the identifier or the name's key is held already; the caller tells which.
    {"insert_profile", R"sql(
        INSERT INTO profiles (id, username, username_key, name, gender, avatar) VALUES ($1, $2, $3, $4, $5, $6)
        ON CONFLICT DO NOTHING RETURNING id)sql"},
    // Nothing when the signature, or the profile and start, was recorded before.
    {"insert_submission", R"sql(
        INSERT INTO submissions (profile_id, score, started_at, ended_at, signature, accepted_at)
        VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING seq)sql"},
    // Another game of the player whose time overlaps; touching at a second is no overlap.
    {"overlapping",
     "SELECT 1 FROM submissions WHERE profile_id = $1 AND ended_at > $2 AND started_at < $3 AND seq <> $4 LIMIT 1"},
    // A score of 0 leaves the total as it was, and so the moment it was reached.
    {"add_to_total", R"sql(
        INSERT INTO period_totals AS t (period, profile_id, total, reached_seq) VALUES ($1, $2, $3, $4)
        ON CONFLICT (period, profile_id) DO UPDATE SET
          total = t.total + excluded.total,
          reached_seq = CASE WHEN excluded.total = 0 THEN t.reached_seq ELSE excluded.reached_seq END)sql"},
    // The address's count of the hour is read and written under its lock, held until the
    // commit, so that registrations at the same moment cannot pass the limit together.
    {"lock_new_profiles", "SELECT pg_advisory_xact_lock($1, hashtext($2))"},
    {"prune_new_profiles", R"sql(
        DELETE FROM new_profiles WHERE ctid IN (SELECT ctid FROM new_profiles WHERE registered_at <= $1 LIMIT 4))sql"},
    {"count_new_profiles", "SELECT count(*) FROM new_profiles WHERE address = $1 AND registered_at > $2"},
    {"insert_new_profile", "INSERT INTO new_profiles (address, registered_at) VALUES ($1, $2)"},
    // Nothing when the profile reported the question of this bank's version before.
    {"insert_report", R"sql(
        INSERT INTO question_reports (profile_id, kind, question_id, bank_version, reason, reported_at, received_at)
        VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING RETURNING 1)sql"},
    // The reasons' names are $1 to $4, in ReportReason's order.
    {"reports", R"sql(
        SELECT bank_version, kind, question_id, count(*) FILTER (WHERE reason = $1), count(*) FILTER (WHERE reason = $2),
               count(*) FILTER (WHERE reason = $3), count(*) FILTER (WHERE reason = $4), max(received_at)
        FROM question_reports WHERE received_at >= $5
        GROUP BY bank_version, kind, question_id
        ORDER BY count(*) DESC, max(received_at) DESC, bank_version, kind, question_id)sql"},
    {"ranking", R"sql(
        SELECT p.username, t.total, p.gender, p.avatar
        FROM period_totals t JOIN profiles p ON p.id = t.profile_id
        WHERE t.period = $1
        ORDER BY t.total DESC, t.reached_seq
        LIMIT $2)sql"},
};

// The password of postgresql://USER:PASSWORD@HOST..., as written in the URL; "" when none.
std::string PasswordIn(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return "";
  const std::size_t at = url.find('@', scheme + 3);
  const std::size_t colon = url.find(':', scheme + 3);
  return at != std::string::npos && colon < at ? url.substr(colon + 1, at - colon - 1) : "";
}

// libpq quotes a URL it cannot parse whole, so its messages pass through here first.
std::string Redacted(std::string message, const std::string& password) {
  if (password.empty()) return message;
  const std::string mask = "***";
  for (std::size_t at = 0; (at = message.find(password, at)) != std::string::npos; at += mask.size())
    message.replace(at, password.size(), mask);
  return message;
}

template <typename Transaction>
std::optional<Profile> ReadProfile(Transaction& transaction, const std::string& id, const char* statement = "find_profile") {
  const pqxx::result rows = transaction.exec_prepared(statement, id);
  if (rows.empty()) return std::nullopt;
  const pqxx::row row = rows[0];
  return Profile{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                 row[3].as<std::string>(), row[4].as<std::string>(), row[5].as<std::string>()};
}

// False when the identifier or the name's key is held already.
bool InsertProfile(pqxx::work& transaction, const Profile& p) {
  return !transaction.exec_prepared("insert_profile", p.id, p.username, p.usernameKey, p.name, p.gender, p.avatar).empty();
}

// A place for one new profile of the quota's address, taken inside the open transaction and
// given back by its rollback; false when the hour's places are all taken. Taken before the
// profile is written, so that its lock always comes first. A few rows past the hour go each
// time, so that the table keeps about the last hour's.
bool TakeNewProfilePlace(pqxx::work& transaction, const std::optional<NewProfileQuota>& quota) {
  if (!quota) return true;
  const std::int64_t hourAgo = quota->now - newProfileWindowSeconds;
  transaction.exec_prepared("lock_new_profiles", newProfilesLock, quota->address);
  transaction.exec_prepared("prune_new_profiles", hourAgo);
  if (transaction.exec_prepared("count_new_profiles", quota->address, hourAgo)[0][0].as<std::int64_t>() >= quota->most)
    return false;
  transaction.exec_prepared("insert_new_profile", quota->address, quota->now);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Time-outs

// The URL with libpq's time-outs of connecting and TCP keep-alives (a peer gone quiet is found
// within seconds, not the system's two hours), each unless the URL names it already.
std::string WithTimeouts(std::string url, std::chrono::milliseconds deadline) {
  // libpq counts whole seconds and takes no fewer than 2.
  const auto seconds = std::max<std::int64_t>(2, (deadline.count() + 999) / 1000);
  const std::pair<std::string, std::string> parameters[] = {
      {"connect_timeout", std::to_string(seconds)},
      {"keepalives", "1"},
      {"keepalives_idle", "5"},
      {"keepalives_interval", "1"},
      {"keepalives_count", "3"},
      {"tcp_user_timeout", std::to_string(deadline.count())},
  };
  for (const auto& [name, value] : parameters) {
    if (url.find("?" + name + "=") != std::string::npos || url.find("&" + name + "=") != std::string::npos) continue;
    url += (url.find('?') == std::string::npos ? "?" : "&") + name + "=" + value;
  }
  return url;
}

// The server's own time-outs of each session: a statement, a wait for a lock, a transaction
// left idle by a client that went away.
std::string SessionTimeouts(std::chrono::milliseconds deadline) {
  const std::string ms = std::to_string(deadline.count());
  return "SET statement_timeout = " + ms + "; SET lock_timeout = " + ms + "; SET idle_in_transaction_session_timeout = " + ms;
}

// The states in which the database did not answer in time or is not there to answer: a
// statement or lock time-out, a lost connection, a server shutting down or refusing sessions.
bool IsUnanswered(const std::string& state) {
  return state == "57014" || state == "55P03" || state.starts_with("08") || state.starts_with("57P") || state == "53300";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Watch

// A thread that shuts the socket of an operation still running at its deadline, so that libpq's
// wait for a database that does not answer ends at once (a server whose processes are stopped
// still has its TCP acknowledged by its kernel, so neither keep-alives nor the server's own
// time-outs end that wait).
class SocketWatch {
 public:
  SocketWatch() : thread([this] { Run(); }) {}
  ~SocketWatch() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    thread.join();
  }
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

  // The socket watched while the guard lives, or until Disarm, which says whether it was cut.
  class Guard {
   public:
    Guard(SocketWatch& watch, int socket, std::chrono::steady_clock::time_point deadline) : watch(watch) {
      {
        std::lock_guard lock(watch.mutex);
        ticket = ++watch.tickets;
        watch.watched.emplace(ticket, Watched{socket, deadline});
      }
      watch.changed.notify_all();
    }
    ~Guard() { Disarm(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    bool Disarm() {
      std::lock_guard lock(watch.mutex);
      const auto found = watch.watched.find(ticket);
      if (found == watch.watched.end()) return wasCut;
      wasCut = found->second.cut;
      watch.watched.erase(found);
      return wasCut;
    }

   private:
    SocketWatch& watch;
    std::uint64_t ticket = 0;
    bool wasCut = false;
  };

 private:
  struct Watched {
    int socket;
    std::chrono::steady_clock::time_point deadline;
    bool cut = false;
  };

  // The socket is shut under the lock that Disarm takes, so that none is cut once its
  // operation has given it back.
  void Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      auto next = std::chrono::steady_clock::time_point::max();
      const auto now = std::chrono::steady_clock::now();
      for (auto& [ticket, watched] : this->watched) {
        if (watched.cut) continue;
        if (watched.deadline <= now) {
          ::shutdown(watched.socket, SHUT_RDWR);
          watched.cut = true;
        } else {
          next = std::min(next, watched.deadline);
        }
      }
      if (next == std::chrono::steady_clock::time_point::max()) {
        changed.wait(lock);
      } else {
        changed.wait_until(lock, next);
      }
    }
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<std::uint64_t, Watched> watched;
  std::uint64_t tickets = 0;
  bool stopping = false;
  std::thread thread;  // last, so that it starts when the rest is there
};

// ---------------------------------------------------------------------------------------------
// Pool

// A connection, and whether its session has its time-outs yet: they are set, as the statements
// are prepared, on the connection's first use, under the watch of that operation's deadline.
class PostgresConnection {
 public:
  explicit PostgresConnection(const std::string& url) : connection(url) {
    // A connection that breaks stays broken and is dropped: reconnected by the library behind
    // the store's back, it would lose its session's time-outs and change the socket the watch
    // cuts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    connection.inhibit_reactivation(true);
#pragma GCC diagnostic pop
    for (const Statement& statement : statements) connection.prepare(statement.name, statement.sql);
  }

  void Begin(std::chrono::milliseconds deadline) {
    if (started) return;
    pqxx::nontransaction(connection).exec(SessionTimeouts(deadline));
    started = true;
  }

  pqxx::connection connection;
  bool started = false;
};

class PostgresStore::Lease {
 public:
  Lease(PostgresStore& store, Deadline until) : store(store) {
    std::unique_lock lock(store.poolMutex);
    if (!store.returned.wait_until(lock, until, [&] { return !store.idle.empty() || store.open < store.maxConnections; }))
      throw StoreUnavailable("postgresql: no connection came free within the deadline");
    if (!store.idle.empty()) {
      connection = std::move(store.idle.back());
      store.idle.pop_back();
      return;
    }
    ++store.open;  // its place is held while it connects, outside the lock
    lock.unlock();
    try {
      connection = std::make_unique<PostgresConnection>(store.url);
    } catch (...) {
      Give(nullptr);
      throw;
    }
  }
  ~Lease() {
    if (connection) Give(connection->connection.is_open() && !discarded ? std::move(connection) : nullptr);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  PostgresConnection& operator*() const { return *connection; }
  // Not given back to the pool: its socket was cut, or it is in a state nobody can tell.
  void Discard() { discarded = true; }

 private:
  // Back to the pool, or its place freed when there is none to give back.
  void Give(std::unique_ptr<PostgresConnection> back) {
    {
      std::lock_guard lock(store.poolMutex);
      if (back) {
        store.idle.push_back(std::move(back));
      } else {
        --store.open;
      }
    }
    store.returned.notify_one();
  }

  PostgresStore& store;
  std::unique_ptr<PostgresConnection> connection;
  bool discarded = false;
};

namespace {

// The connection broke: the database went away, in a commit too, which leaves it in doubt.
bool Broke(const pqxx::failure& failure) {
  return dynamic_cast<const pqxx::broken_connection*>(&failure) || dynamic_cast<const pqxx::in_doubt_error*>(&failure);
}

// A failure that took the connection rather than the operation: it broke, the server ended the
// session (57P, shutting down), or the node reached takes no writes (25006: demoted under it).
bool Dropped(const pqxx::failure& failure) {
  const auto* sql = dynamic_cast<const pqxx::sql_error*>(&failure);
  return Broke(failure) ||
         (sql && (sql->sqlstate() == "25006" || sql->sqlstate().starts_with("57P") || sql->sqlstate().starts_with("08")));
}

}  // namespace

// Runs the work on a leased connection, by the deadline; the database's failures become
// StoreUnavailable when it did not answer in time or went away, else StoreError. A connection
// dropped under the work (a failover) costs it nothing: the work runs once more on a fresh one,
// which libpq takes to the writable node, within the same deadline. That is safe for every
// operation: one that broke before its commit left nothing, and one whose commit is in doubt
// meets its own unique keys on the second run (its profile there already, which is a retry's
// "ok"; its submission a replay), so no write is lost or doubled by it.
template <typename Work>
auto PostgresStore::WithConnection(Work work, std::chrono::milliseconds limit) {
  const auto unavailable = [this](const std::string& why) {
    return StoreUnavailable("postgresql: " + Redacted(why, PasswordIn(url)));
  };
  const Deadline until = std::chrono::steady_clock::now() + (limit.count() > 0 ? limit : deadline);
  for (bool again = false;; again = true) {
    try {
      Lease lease(*this, until);
      SocketWatch::Guard watched(*watch, (*lease).connection.sock(), until);
      try {
        (*lease).Begin(deadline);
        auto result = work((*lease).connection);
        if (watched.Disarm()) lease.Discard();  // cut as it answered: the answer stands, the connection goes
        return result;
      } catch (...) {
        // Not handed out again: it may be cut, broken, or on a node that takes no writes.
        lease.Discard();
        if (watched.Disarm()) throw unavailable("no answer by the deadline");  // cut at the deadline: that is why
        throw;
      }
    } catch (const pqxx::failure& failure) {
      if (!again && Dropped(failure) && std::chrono::steady_clock::now() < until) continue;
      const auto* sql = dynamic_cast<const pqxx::sql_error*>(&failure);
      if (Broke(failure) || (sql && IsUnanswered(sql->sqlstate()))) throw unavailable(failure.what());
      throw StoreError("postgresql: " + Redacted(failure.what(), PasswordIn(url)));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Name keys

namespace {

// When they were made under another scheme than NameKey's now (a store made before it, or a
// new version of the Unicode data), every profile's key is made again, in the order of their
// identifiers, under the schema's lock and in its transaction.
void Rekey(pqxx::work& transaction) {
  const std::string scheme = NameKeyScheme();
  const pqxx::result held = transaction.exec("SELECT value FROM store_settings WHERE name = 'name_keys'");
  if (!held.empty() && held[0][0].as<std::string>() == scheme) return;
  std::vector<StoredName> names;
  for (const pqxx::row& row : transaction.exec("SELECT id, username FROM profiles ORDER BY length(id), id"))
    names.push_back({row[0].as<std::string>(), row[1].as<std::string>()});
  const std::vector<std::string> keys = RekeyedNames(names);
  // The new keys copied in at once, then set in two statements: all out of the way first, so
  // that no new key meets an old one on its way.
  transaction.exec("CREATE TEMPORARY TABLE new_keys (id TEXT PRIMARY KEY, key TEXT NOT NULL) ON COMMIT DROP");
  {
    pqxx::stream_to copy(transaction, "new_keys", std::vector<std::string>{"id", "key"});
    for (std::size_t i = 0; i < names.size(); ++i) copy << std::make_tuple(names[i].id, keys[i]);
    copy.complete();
  }
  transaction.exec("UPDATE profiles SET username_key = chr(31) || id");
  transaction.exec("UPDATE profiles p SET username_key = n.key FROM new_keys n WHERE p.id = n.id");
  transaction.exec_params(
      "INSERT INTO store_settings (name, value) VALUES ('name_keys', $1) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
      scheme);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operations

PostgresStore::PostgresStore(std::string url, int maxConnections, std::chrono::milliseconds deadline)
    : url(WithTimeouts(std::move(url), deadline)),
      maxConnections(maxConnections),
      deadline(deadline),
      watch(std::make_unique<SocketWatch>()) {
  // Making the keys again may take long for many profiles, once, and another process may be
  // doing it: the schema's transaction has a deadline of its own, and no statement time-out.
  WithConnection(
      [](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        transaction.exec("SET LOCAL statement_timeout = 0; SET LOCAL lock_timeout = 0");
        transaction.exec_params("SELECT pg_advisory_xact_lock($1)", schemaLock);
        transaction.exec(schema);
        Rekey(transaction);
        transaction.commit();
        return true;
      },
      schemaDeadline);
}

PostgresStore::~PostgresStore() = default;

RegisterOutcome PostgresStore::Register(const Profile& profile, const std::optional<NewProfileQuota>& quota) {
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::work transaction(connection);
    // A retry also comes from the address; unless a profile is made, the rollback gives the
    // place back.
    if (!TakeNewProfilePlace(transaction, quota)) return RegisterOutcome::QuotaFull;
    if (InsertProfile(transaction, profile)) {
      transaction.commit();
      return RegisterOutcome::Registered;
    }
    // Held already: by this identifier (a retry, or another name) or, under its key, by another.
    if (const auto held = ReadProfile(transaction, profile.id))
      return HoldsName(*held, profile.usernameKey) ? RegisterOutcome::AlreadyRegistered : RegisterOutcome::IdTaken;
    return RegisterOutcome::NameTaken;
  });
}

std::optional<Profile> PostgresStore::FindProfile(const std::string& id) {
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::nontransaction statement(connection);
    return ReadProfile(statement, id);
  });
}

RecordOutcome PostgresStore::Record(const Submission& s, const Profile& profile, const std::optional<NewProfileQuota>& quota) {
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::work transaction(connection);
    Profile fromForm = profile;
    fromForm.id = s.profileId;
    // An unknown profile is registered when its address has a place and its name is free; a
    // known one keeps what it holds, must hold the form's name, and is locked so that its
    // overlap check below sees every game of the player committed before. (One registered by
    // another request meanwhile keeps the place taken for it, which errs on the side of the
    // limit.)
    std::optional<Profile> held = ReadProfile(transaction, s.profileId, "lock_profile");
    if (!held) {
      if (!TakeNewProfilePlace(transaction, quota)) return RecordOutcome::QuotaFull;
      if (!InsertProfile(transaction, fromForm)) {
        held = ReadProfile(transaction, s.profileId, "lock_profile");
        if (!held) return RecordOutcome::NameTaken;
      }
    }
    if (held && !HoldsName(*held, profile.usernameKey)) return RecordOutcome::ProfileMismatch;
    const pqxx::result recorded = transaction.exec_prepared("insert_submission", s.profileId, s.score, s.start, s.end,
                                                            s.signature, s.acceptedAt);
    if (recorded.empty()) return RecordOutcome::Replay;  // the profile made above goes with the rollback
    const std::int64_t seq = recorded[0][0].as<std::int64_t>();
    if (!transaction.exec_prepared("overlapping", s.profileId, s.start, s.end, seq).empty()) return RecordOutcome::Overlap;
    for (const std::string& period : s.periods)
      transaction.exec_prepared("add_to_total", period, s.profileId, std::int64_t{s.score}, seq);
    transaction.commit();
    return RecordOutcome::Recorded;
  });
}

std::vector<RankingEntry> PostgresStore::Ranking(const std::string& period, int limit) {
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::nontransaction statement(connection);
    std::vector<RankingEntry> entries;
    for (const pqxx::row& row : statement.exec_prepared("ranking", period, std::int64_t{limit}))
      entries.push_back({row[0].as<std::string>(), row[1].as<std::int64_t>(), row[2].as<std::string>(),
                         row[3].as<std::string>()});
    return entries;
  });
}

ReportOutcome PostgresStore::Report(const protocol::QuestionReport& r, std::int64_t receivedAt) {
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::work transaction(connection);
    // Profiles are never removed, and the reference holds the profile until the commit.
    if (!ReadProfile(transaction, r.id)) return ReportOutcome::UnknownProfile;
    if (transaction
            .exec_prepared("insert_report", r.id, std::string(protocol::NameOf(r.kind)), r.question, r.bankVersion,
                           std::string(protocol::NameOf(r.reason)), r.time, receivedAt)
            .empty())
      return ReportOutcome::AlreadyReported;
    transaction.commit();
    return ReportOutcome::Reported;
  });
}

std::vector<ReportedQuestion> PostgresStore::Reports(std::int64_t since) {
  static_assert(protocol::reportReasonNames.size() == 4, "a count for each reason");
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::nontransaction statement(connection);
    const auto name = [](std::size_t reason) { return std::string(protocol::reportReasonNames[reason]); };
    std::vector<ReportedQuestion> questions;
    for (const pqxx::row& row : statement.exec_prepared("reports", name(0), name(1), name(2), name(3), since))
      questions.push_back({row[0].as<int>(), StoredKind(row[1].as<std::string>()), row[2].as<int>(),
                           {row[3].as<std::int64_t>(), row[4].as<std::int64_t>(), row[5].as<std::int64_t>(),
                            row[6].as<std::int64_t>()},
                           row[7].as<std::int64_t>()});
    return questions;
  });
}

}  // namespace server
