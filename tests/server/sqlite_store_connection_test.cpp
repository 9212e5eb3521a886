// The SQLite store's connections: the handle closed when opening fails after it was made, a
// statement found by its text wherever the text lives, a connection left inside a
// transaction never handed to the next operation, and the log copied into the file by the
// checkpointer's thread once it is long enough.
#include "server/SqliteStoreConnection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "TempFolder.h"
#include "server/Store.h"

namespace {

using server::SqliteCheckpointer;
using server::SqliteConnection;
using server::SqlitePool;

const auto noDeadline = server::Deadline::max();

// How many of this process's open files are the given one.
int OpenDescriptorsOf(const std::filesystem::path& file) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable) == file) ++count;
  }
  return count;
}

TEST(SqliteConnection, AFileThatIsNoDatabaseIsAnErrorThatLeavesNothingOpen) {
  TempFolder folder;
  const std::filesystem::path file = folder.Write("scores.sqlite3", std::string(4096, 'x'));
  EXPECT_THROW(SqliteConnection{file}, server::StoreError);  // its first pragma reads the file
  EXPECT_EQ(OpenDescriptorsOf(file), 0);
}

TEST(SqliteConnection, AStatementIsFoundByItsTextNotWhereTheTextLives) {
  TempFolder folder;
  SqliteConnection db(folder.Path() / "scores.sqlite3");
  const auto valueOf = [&](const std::string& sql) {
    SqliteConnection::Query query(db, sql, {});
    EXPECT_TRUE(query.Step()) << sql;
    return query.Integer(0);
  };
  std::string sql = "SELECT 1";
  EXPECT_EQ(valueOf(sql), 1);
  sql[7] = '2';  // another text in the same place
  EXPECT_EQ(valueOf(sql), 2);
  EXPECT_EQ(valueOf(std::string("SELECT ") + "1"), 1);  // the first text again, from elsewhere
  EXPECT_EQ(db.PreparedStatements(), 2u);
}

TEST(SqlitePool, AConnectionLeftInsideATransactionIsNotHandedOn) {
  TempFolder folder;
  SqlitePool pool(folder.Path() / "scores.sqlite3");
  {
    SqlitePool::Lease lease(pool, noDeadline);
    lease->Execute("CREATE TABLE t (x INTEGER)");
  }
  EXPECT_EQ(pool.Idle(), 1u) << "a connection at rest goes back";
  {
    SqlitePool::Lease lease(pool, noDeadline);
    lease->Execute("BEGIN IMMEDIATE; INSERT INTO t VALUES (1)");
  }
  EXPECT_EQ(pool.Idle(), 0u) << "one inside a transaction is closed, its transaction with it";
  SqlitePool::Lease next(pool, noDeadline);
  EXPECT_FALSE(next->InTransaction());
  next->Execute("BEGIN IMMEDIATE; INSERT INTO t VALUES (2); COMMIT");  // the write lock was let go
  SqliteConnection::Query count(*next, "SELECT count(*) FROM t", {});
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.Integer(0), 1);
}

TEST(SqliteCheckpointer, CopiesTheLogIntoTheFileOnceItPassesItsPages) {
  TempFolder folder;
  const std::filesystem::path file = folder.Path() / "scores.sqlite3";
  std::timed_mutex writers;
  SqliteCheckpointer checkpointer(file, writers, 8);
  SqlitePool pool(file, &checkpointer);
  SqlitePool::Lease lease(pool, noDeadline);  // open throughout, so that no close copies the log
  lease->Execute("CREATE TABLE t (x BLOB)");
  EXPECT_EQ(checkpointer.Checkpoints(), 0u) << "a short log stays as it is";
  const auto fileBefore = std::filesystem::file_size(file);
  lease->Execute("INSERT INTO t VALUES (zeroblob(100000))");  // about 25 pages into the log
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (checkpointer.Checkpoints() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  ASSERT_EQ(checkpointer.Checkpoints(), 1u);
  EXPECT_GE(std::filesystem::file_size(file), fileBefore + 100000) << "the commit's pages are in the file";
  SqliteConnection::Query size(*lease, "SELECT length(x) FROM t", {});
  ASSERT_TRUE(size.Step());
  EXPECT_EQ(size.Integer(0), 100000);
}

TEST(SqliteCheckpointer, TheLogStartsAgainFromItsBeginningOnceCopied) {
  TempFolder folder;
  const std::filesystem::path file = folder.Path() / "scores.sqlite3";
  std::timed_mutex writers;
  SqliteCheckpointer checkpointer(file, writers, 8);
  SqlitePool pool(file, &checkpointer);
  SqlitePool::Lease lease(pool, noDeadline);
  lease->Execute("CREATE TABLE t (x BLOB)");
  const std::filesystem::path log = file.string() + "-wal";
  std::uintmax_t logSize = 0;
  for (std::size_t round = 1; round <= 3; ++round) {
    lease->Execute("INSERT INTO t VALUES (zeroblob(100000))");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (checkpointer.Checkpoints() < round && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    ASSERT_EQ(checkpointer.Checkpoints(), round);
    if (round == 1) logSize = std::filesystem::file_size(log);
    EXPECT_EQ(std::filesystem::file_size(log), logSize) << "round " << round << ": written over, not added to";
  }
}

}  // namespace
