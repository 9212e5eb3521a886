#include "server/SqliteStoreConnection.h"

#include <thread>

#include "server/Store.h"

namespace server {

// ---------------------------------------------------------------------------------------------
// SqliteConnection

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  sqlite3* opened = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  db.reset(opened);  // owned at once: a failure below closes it
  if (rc != SQLITE_OK)
    throw StoreError("cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
  sqlite3_busy_handler(db.get(), &SqliteConnection::WaitWhileBusy, this);
  sqlite3_extended_result_codes(db.get(), 1);
  // WAL lets readers go on beside a writer; FULL makes every commit reach the disk before
  // the reply, so an accepted score outlives a kill of the process and of the machine.
  Execute("PRAGMA journal_mode = WAL");
  Execute("PRAGMA synchronous = FULL");
  Execute("PRAGMA foreign_keys = ON");
}

// Another connection, of this process or another, holds the lock: a short sleep and a new try,
// until the operation's deadline.
int SqliteConnection::WaitWhileBusy(void* connection, int) {
  const Deadline deadline = static_cast<SqliteConnection*>(connection)->deadline;
  const auto now = std::chrono::steady_clock::now();
  if (now >= deadline) return 0;
  std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(1), deadline - now));
  return 1;
}

void SqliteConnection::HandCheckpointsTo(SqliteCheckpointer& checkpointer) {
  // The hook takes the place of SQLite's own checkpoint after a commit.
  sqlite3_wal_hook(db.get(), &SqliteConnection::Committed, &checkpointer);
}

int SqliteConnection::Committed(void* checkpointer, sqlite3*, const char*, int logPages) {
  static_cast<SqliteCheckpointer*>(checkpointer)->Committed(logPages);
  return SQLITE_OK;
}

void SqliteConnection::CheckpointPassively() {
  sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void SqliteConnection::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db.get(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : sqlite3_errmsg(db.get());
    sqlite3_free(error);
    const int code = sqlite3_errcode(db.get()) & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw StoreUnavailable("sqlite: " + why);
    throw StoreError("sqlite: " + why);
  }
}

void SqliteConnection::Fail(const char* what) const {
  const std::string why = std::string("sqlite ") + what + ": " + sqlite3_errmsg(db.get());
  const int code = sqlite3_errcode(db.get()) & 0xff;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw StoreUnavailable(why);
  throw StoreError(why);
}

sqlite3_stmt* SqliteConnection::Prepare(std::string_view sql) {
  if (const auto found = statements.find(sql); found != statements.end()) return found->second.get();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK)
    Fail("prepare");
  statements.emplace(std::string(sql), statement);
  return statement;
}

// ---------------------------------------------------------------------------------------------
// Query

SqliteConnection::Query::Query(SqliteConnection& connection, std::string_view sql, std::initializer_list<Value> values)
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

SqliteConnection::Query::~Query() {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

bool SqliteConnection::Query::Step(bool* violated) {
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  if (violated && (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)) {
    *violated = true;
    return false;
  }
  connection.Fail("step");
}

std::string SqliteConnection::Query::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// ---------------------------------------------------------------------------------------------
// SqliteTransaction

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection(connection) {
  connection.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (committed) return;
  try {
    connection.Execute("ROLLBACK");
  } catch (const StoreError&) {
    // A failed statement may have ended the transaction already; one still open keeps its
    // connection out of the pool (SqlitePool::Lease).
  }
}

void SqliteTransaction::Commit() {
  connection.Execute("COMMIT");
  committed = true;
}

// ---------------------------------------------------------------------------------------------
// SqliteCheckpointer

SqliteCheckpointer::SqliteCheckpointer(std::filesystem::path file, std::timed_mutex& writers, int logPages)
    : file(std::move(file)), writers(writers), logPages(logPages), thread([this] { Run(); }) {}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wanted.notify_one();
  thread.join();
}

void SqliteCheckpointer::Committed(int pagesInLog) {
  if (pagesInLog < logPages) return;
  {
    std::lock_guard lock(mutex);
    due = true;
  }
  wanted.notify_one();
}

std::size_t SqliteCheckpointer::Checkpoints() {
  std::lock_guard lock(mutex);
  return checkpoints;
}

void SqliteCheckpointer::Run() {
  std::unique_ptr<SqliteConnection> connection;
  std::unique_lock lock(mutex);
  while (true) {
    wanted.wait(lock, [this] { return due || stopping; });
    if (stopping) return;
    due = false;
    lock.unlock();
    bool ran = false;
    try {
      if (!connection) connection = std::make_unique<SqliteConnection>(file);
      connection->CheckpointPassively();  // the bulk, while the writers go on
      const std::lock_guard writing(writers);
      connection->CheckpointPassively();  // what they added meanwhile: the log is whole in the file
      ran = true;
    } catch (const StoreError&) {
      // The file could not be opened now: the log waits for the next commit's call.
    }
    lock.lock();
    if (ran) ++checkpoints;
  }
}

// ---------------------------------------------------------------------------------------------
// SqlitePool

SqlitePool::Lease::Lease(SqlitePool& pool, Deadline deadline) : pool(pool) {
  {
    std::lock_guard lock(pool.mutex);
    if (!pool.idle.empty()) {
      connection = std::move(pool.idle.back());
      pool.idle.pop_back();
    }
  }
  if (!connection) {
    connection = std::make_unique<SqliteConnection>(pool.file);
    if (pool.checkpointer) connection->HandCheckpointsTo(*pool.checkpointer);
  }
  connection->SetDeadline(deadline);
}

SqlitePool::Lease::~Lease() {
  // A transaction left open would hold the write lock and run into the next operation's.
  if (connection->InTransaction()) return;
  std::lock_guard lock(pool.mutex);
  pool.idle.push_back(std::move(connection));
}

std::size_t SqlitePool::Idle() {
  std::lock_guard lock(mutex);
  return idle.size();
}

}  // namespace server
