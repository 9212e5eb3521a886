#pragma once
// The score service's default store: one SQLite file in WAL mode, written by one transaction per
// operation with bound values only. Connections come from a small pool, one per thread at work,
// so that rankings read side by side while writers take turns, each for no longer than the
// operation's deadline. Submissions that arrive together share one commit, and so one sync of
// the disk (Record).
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "server/SqliteStoreConnection.h"
#include "server/Store.h"

namespace server {

class SqliteStore final : public Store {
 public:
  // Opens (making when missing) the file and its schema, and makes the name keys again when
  // they were made under another scheme. Throws StoreError when it cannot.
  explicit SqliteStore(std::filesystem::path file, std::chrono::milliseconds deadline = storeDeadline);
  ~SqliteStore() override;

  RegisterOutcome Register(const Profile& profile, const std::optional<NewProfileQuota>& quota = std::nullopt) override;
  std::optional<Profile> FindProfile(const std::string& id) override;
  RecordOutcome Record(const Submission& submission, const Profile& profile,
                       const std::optional<NewProfileQuota>& quota = std::nullopt) override;
  std::vector<RankingEntry> Ranking(const std::string& period, int limit) override;
  ReportOutcome Report(const protocol::QuestionReport& report, std::int64_t receivedAt) override;
  std::vector<ReportedQuestion> Reports(std::int64_t since) override;

 private:
  // A submission waiting for its commit.
  struct PendingRecord;
  void RecordTogether(const std::vector<PendingRecord*>& batch);
  Deadline NewDeadline() const { return std::chrono::steady_clock::now() + deadline; }
  // This process's write lock, had by the deadline or StoreUnavailable.
  std::unique_lock<std::timed_mutex> Writing(Deadline until);

  std::chrono::milliseconds deadline;
  // This process's writers queue here, not in SQLite's busy handler, which sleeps in steps of
  // a millisecond: each waits just as long as the write before it. The busy handler still
  // covers the writers of other processes.
  std::timed_mutex writeMutex;
  SqliteCheckpointer checkpointer;  // before the pool: outlives its connections
  SqlitePool pool;
  std::mutex queueMutex;
  std::condition_variable committed;
  std::vector<PendingRecord*> queue;  // submissions for the next commit
  bool committing = false;
};

}  // namespace server
