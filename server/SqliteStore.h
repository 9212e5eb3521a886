#pragma once
// The score service's default store: one SQLite file in WAL mode, written by one transaction per
// operation with bound values only. Connections come from a small pool, one per thread at work,
// so that rankings read side by side while writers take turns (busy time-out, never an error).
// Submissions that arrive together share one commit, and so one sync of the disk (Record).
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/Store.h"

namespace server {

class SqliteConnection;

class SqliteStore final : public Store {
 public:
  // Opens (making when missing) the file and its schema. Throws StoreError when it cannot.
  explicit SqliteStore(std::filesystem::path file);
  ~SqliteStore() override;

  RegisterOutcome Register(const Profile& profile) override;
  std::optional<Profile> FindProfile(const std::string& id) override;
  RecordOutcome Record(const Submission& submission, const Profile& profile) override;
  std::vector<RankingEntry> Ranking(const std::string& period, int limit) override;

 private:
  // A connection of the pool for the length of one operation.
  class Lease;
  // A submission waiting for its commit.
  struct PendingRecord;
  void RecordTogether(const std::vector<PendingRecord*>& batch);

  std::filesystem::path file;
  std::mutex poolMutex;
  // This process's writers queue here, not in SQLite's busy handler, which sleeps in steps of
  // milliseconds: each waits just as long as the write before it. The busy time-out still
  // covers the writers of other processes.
  std::mutex writeMutex;
  std::vector<std::unique_ptr<SqliteConnection>> idle;
  std::mutex queueMutex;
  std::condition_variable committed;
  std::vector<PendingRecord*> queue;  // submissions for the next commit
  bool committing = false;
};

}  // namespace server
