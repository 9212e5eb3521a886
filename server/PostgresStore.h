#pragma once
// The score service's store for a deployment: one PostgreSQL database that several service
// processes share. Same schema and behaviour as the SQLite store; every statement prepared with
// its values bound, every operation one transaction. Connections come from a small pool, one per
// thread at work and at most `maxConnections`, beyond which an operation waits for one to come
// back; one that breaks is dropped, and the next operation opens a fresh one.
//
// Every operation ends by its deadline: connecting has libpq's connect_timeout, each session
// the server's statement and lock time-outs and TCP keep-alives, and a database that stops
// answering altogether (its machine gone, its processes stopped) has its connection cut by the
// store's watch at the deadline. Either way the operation throws StoreUnavailable.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

namespace server {

class PostgresConnection;
class SocketWatch;

class PostgresStore final : public Store {
 public:
  // `url` is a libpq connection URL, postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE; without
  // a password libpq takes it from ~/.pgpass or PGPASSFILE, which keeps it off the command line.
  // The time-outs above are added to it unless it names them itself. Makes the schema when
  // missing, and the name keys again when they were made under another scheme. Throws
  // StoreError when the database cannot be reached. Each process holds at most
  // `maxConnections`, so that PostgreSQL's own limit (100 by default) serves several service
  // processes.
  explicit PostgresStore(std::string url, int maxConnections = 16, std::chrono::milliseconds deadline = storeDeadline);
  ~PostgresStore() override;

  RegisterOutcome Register(const Profile& profile, const std::optional<NewProfileQuota>& quota = std::nullopt) override;
  std::optional<Profile> FindProfile(const std::string& id) override;
  RecordOutcome Record(const Submission& submission, const Profile& profile,
                       const std::optional<NewProfileQuota>& quota = std::nullopt) override;
  std::vector<RankingEntry> Ranking(const std::string& period, int limit) override;
  ReportOutcome Report(const protocol::QuestionReport& report, std::int64_t receivedAt) override;
  std::vector<ReportedQuestion> Reports(std::int64_t since) override;

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  // A connection of the pool for the length of one operation.
  class Lease;
  // The work by the deadline, or by `limit` when given.
  template <typename Work>
  auto WithConnection(Work work, std::chrono::milliseconds limit = std::chrono::milliseconds::zero());

  std::string url;  // with the time-outs
  int maxConnections;
  std::chrono::milliseconds deadline;
  std::unique_ptr<SocketWatch> watch;
  std::mutex poolMutex;
  std::condition_variable returned;
  std::vector<std::unique_ptr<PostgresConnection>> idle;
  int open = 0;  // idle or leased
};

}  // namespace server
