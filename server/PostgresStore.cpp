// The PostgreSQL store.
//
//   Schema       the SQLite store's tables in PostgreSQL's types, made under an advisory lock so
//                that service processes starting together do not race to make them
//   Statements   prepared once per connection, every value bound
//   Pool         Lease: a connection per operation; a broken one is not handed out again
//   Operations   the four of Store; writes in one transaction each, reads in one statement
#include "server/PostgresStore.h"

#include <pqxx/pqxx>

#include <cstdint>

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
CREATE INDEX IF NOT EXISTS period_totals_ranking ON period_totals (period, total DESC, reached_seq);
)sql";

// The advisory lock the schema is made under: any fixed number, the same in every process.
constexpr std::int64_t schemaLock = 0x7465'6c65'7475'726e;

struct Statement {
  const char* name;
  const char* sql;
};

constexpr Statement statements[] = {
    {"find_profile", "SELECT id, username, username_key, name, gender, avatar FROM profiles WHERE id = $1"},
    // Nothing when the identifier or the name's key is held already; the caller tells which.
    {"insert_profile", R"sql(
        INSERT INTO profiles (id, username, username_key, name, gender, avatar) VALUES ($1, $2, $3, $4, $5, $6)
        ON CONFLICT DO NOTHING RETURNING id)sql"},
    // Nothing when the signature, or the profile and start, was recorded before.
    {"insert_submission", R"sql(
        INSERT INTO submissions (profile_id, score, started_at, ended_at, signature, accepted_at)
        VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING seq)sql"},
    // A score of 0 leaves the total as it was, and so the moment it was reached.
    {"add_to_total", R"sql(
        INSERT INTO period_totals AS t (period, profile_id, total, reached_seq) VALUES ($1, $2, $3, $4)
        ON CONFLICT (period, profile_id) DO UPDATE SET
          total = t.total + excluded.total,
          reached_seq = CASE WHEN excluded.total = 0 THEN t.reached_seq ELSE excluded.reached_seq END)sql"},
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
std::optional<Profile> ReadProfile(Transaction& transaction, const std::string& id) {
  const pqxx::result rows = transaction.exec_prepared("find_profile", id);
  if (rows.empty()) return std::nullopt;
  const pqxx::row row = rows[0];
  return Profile{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                 row[3].as<std::string>(), row[4].as<std::string>(), row[5].as<std::string>()};
}

// False when the identifier or the name's key is held already.
bool InsertProfile(pqxx::work& transaction, const Profile& p) {
  return !transaction.exec_prepared("insert_profile", p.id, p.username, p.usernameKey, p.name, p.gender, p.avatar).empty();
}

}  // namespace

class PostgresConnection {
 public:
  explicit PostgresConnection(const std::string& url) : connection(url) {
    for (const Statement& statement : statements) connection.prepare(statement.name, statement.sql);
  }

  pqxx::connection connection;
};

class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& store) : store(store) {
    std::unique_lock lock(store.poolMutex);
    store.returned.wait(lock, [&] { return !store.idle.empty() || store.open < store.maxConnections; });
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
    if (connection) Give(connection->connection.is_open() ? std::move(connection) : nullptr);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  pqxx::connection& operator*() const { return connection->connection; }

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
};

// Runs the work on a leased connection; the database's failures become StoreError.
template <typename Work>
auto PostgresStore::WithConnection(Work work) {
  try {
    Lease lease(*this);
    return work(*lease);
  } catch (const pqxx::failure& failure) {
    throw StoreError("postgresql: " + Redacted(failure.what(), PasswordIn(url)));
  }
}

PostgresStore::PostgresStore(std::string url, int maxConnections) : url(std::move(url)), maxConnections(maxConnections) {
  WithConnection([](pqxx::connection& connection) {
    pqxx::work transaction(connection);
    transaction.exec_params("SELECT pg_advisory_xact_lock($1)", schemaLock);
    transaction.exec(schema);
    transaction.commit();
  });
}

PostgresStore::~PostgresStore() = default;

RegisterOutcome PostgresStore::Register(const Profile& profile) {
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::work transaction(connection);
    if (InsertProfile(transaction, profile)) {
      transaction.commit();
      return RegisterOutcome::Registered;
    }
    // Held already: by this identifier (a retry, or another name) or, under its key, by another.
    if (const auto held = ReadProfile(transaction, profile.id))
      return held->usernameKey == profile.usernameKey ? RegisterOutcome::AlreadyRegistered : RegisterOutcome::IdTaken;
    return RegisterOutcome::NameTaken;
  });
}

std::optional<Profile> PostgresStore::FindProfile(const std::string& id) {
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::nontransaction statement(connection);
    return ReadProfile(statement, id);
  });
}

RecordOutcome PostgresStore::Record(const Submission& s, const Profile& profile) {
  return WithConnection([&](pqxx::connection& connection) {
    pqxx::work transaction(connection);
    Profile fromForm = profile;
    fromForm.id = s.profileId;
    // A known profile keeps what it holds; an unknown one is registered when its name is free.
    if (!InsertProfile(transaction, fromForm) && !ReadProfile(transaction, s.profileId)) return RecordOutcome::NameTaken;
    const pqxx::result recorded = transaction.exec_prepared("insert_submission", s.profileId, s.score, s.start, s.end,
                                                            s.signature, s.acceptedAt);
    if (recorded.empty()) return RecordOutcome::Replay;  // the profile made above goes with the rollback
    const std::int64_t seq = recorded[0][0].as<std::int64_t>();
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

}  // namespace server
