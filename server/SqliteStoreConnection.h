#pragma once
// The SQLite store's connections, each used by one thread at a time.
//
//   SqliteConnection   the handle, owned from the moment it is opened (a pragma that fails
//                      after it closes it again); its statements prepared once each, found by
//                      their text; a busy wait that ends at the operation's deadline
//   Query              one prepared statement with its values bound, reset when done
//   SqliteTransaction  BEGIN IMMEDIATE, rolled back unless committed
//   SqliteCheckpointer copies the log into the file on a thread of its own, so that no writer
//                      waits for it
//   SqlitePool         a connection per operation; one left inside a transaction is closed,
//                      never handed to the next operation
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace server {

using Deadline = std::chrono::steady_clock::time_point;

class SqliteCheckpointer;

class SqliteConnection {
 public:
  // Opens (making when missing) the file in WAL mode. Throws StoreError when it cannot.
  explicit SqliteConnection(const std::filesystem::path& file);
  SqliteConnection(const SqliteConnection&) = delete;  // its busy handler knows its address
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Statements without values, one after another (the schema, pragmas, transaction control).
  void Execute(const char* sql);
  // Until this moment a statement waits for another connection's lock; then it fails with
  // StoreUnavailable.
  void SetDeadline(Deadline moment) { deadline = moment; }
  bool InTransaction() const { return sqlite3_get_autocommit(db.get()) == 0; }
  std::size_t PreparedStatements() const { return statements.size(); }
  std::int64_t LastRowId() const { return sqlite3_last_insert_rowid(db.get()); }
  // Its commits leave the log's copying to `checkpointer` instead of doing it themselves.
  void HandCheckpointsTo(SqliteCheckpointer& checkpointer);
  // Copies what it can of the log into the file without waiting for anyone; a checkpoint
  // under way in another process is left to finish.
  void CheckpointPassively();
  // Throws the connection's last error: StoreUnavailable for a lock not had in time, else
  // StoreError.
  [[noreturn]] void Fail(const char* what) const;

  using Value = std::variant<std::int64_t, std::string_view>;
  class Query {
   public:
    Query(SqliteConnection& connection, std::string_view sql, std::initializer_list<Value> values);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // True while a row is there. A unique or primary key violation comes back as `violated`
    // when the caller asked for it; every other failure throws.
    bool Step(bool* violated = nullptr);
    std::int64_t Integer(int column) const { return sqlite3_column_int64(statement, column); }
    std::string Text(int column) const;

   private:
    SqliteConnection& connection;
    sqlite3_stmt* statement;
  };

 private:
  sqlite3_stmt* Prepare(std::string_view sql);
  static int WaitWhileBusy(void* connection, int attempts);
  static int Committed(void* checkpointer, sqlite3* db, const char* schema, int logPages);

  struct CloseHandle {
    void operator()(sqlite3* handle) const { sqlite3_close(handle); }
  };
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  // Texts looked up by view, without making a string of each.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::unique_ptr<sqlite3, CloseHandle> db;  // first: closed last, after the statements
  Deadline deadline = Deadline::max();
  std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, FinalizeStatement>, TextHash, std::equal_to<>> statements;
};

// BEGIN IMMEDIATE takes the write lock at once, so the checks a write makes first hold until
// its commit; anything left uncommitted is rolled back.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteConnection& connection);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  void Commit();

 private:
  SqliteConnection& connection;
  bool committed = false;
};

// SQLite's own checkpoint runs inside the commit that fills the log past its pages, copying them
// all into the file and syncing it while the write lock waits; here a thread does it beside the
// writers. Every commit still syncs the log, so what was committed is on disk as before. The log
// starts again from its beginning only when it was copied whole before the next write, which a
// steady stream of writes leaves no time for: so the thread copies the bulk beside the writers
// and then, holding this process's write lock, the few pages they added meanwhile.
class SqliteCheckpointer {
 public:
  SqliteCheckpointer(std::filesystem::path file, std::timed_mutex& writers, int logPages = 1000);
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  // A commit left the log this long: past `logPages` the thread copies it.
  void Committed(int pagesInLog);
  std::size_t Checkpoints();

 private:
  void Run();

  std::filesystem::path file;
  std::timed_mutex& writers;
  int logPages;
  std::mutex mutex;
  std::condition_variable wanted;
  bool due = false;
  bool stopping = false;
  std::size_t checkpoints = 0;
  std::thread thread;  // last: started once the rest is there
};

class SqlitePool {
 public:
  // The connections hand their checkpoints to `checkpointer` when one is given.
  explicit SqlitePool(std::filesystem::path file, SqliteCheckpointer* checkpointer = nullptr)
      : file(std::move(file)), checkpointer(checkpointer) {}

  // A connection for one operation, whose statements wait for locks until the deadline.
  class Lease {
   public:
    Lease(SqlitePool& pool, Deadline deadline);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    SqliteConnection& operator*() const { return *connection; }
    SqliteConnection* operator->() const { return connection.get(); }

   private:
    SqlitePool& pool;
    std::unique_ptr<SqliteConnection> connection;
  };

  std::size_t Idle();

 private:
  std::filesystem::path file;
  SqliteCheckpointer* checkpointer;
  std::mutex mutex;
  std::vector<std::unique_ptr<SqliteConnection>> idle;
};

}  // namespace server
