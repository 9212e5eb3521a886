// The store cases on the PostgreSQL store: one throwaway cluster for the test program, and a
// database of its own for each test's folder (its URL kept in the folder, so that opening the
// folder again reaches the same database); it is stalled by stopping the cluster's processes.
// Then what only a database server can do to a store: drop its connections, run short of them,
// not be there, or stop answering the service.
#include <pqxx/pqxx>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "ServerTesting.h"
#include "StoreCases.h"
#include "server/PostgresStore.h"
#include "server/ScoreService.h"

namespace {

PostgresCluster& Cluster() {
  static PostgresCluster cluster;
  return cluster;
}

// The URL of the folder's database, made on first use.
std::string UrlOf(const std::filesystem::path& folder) {
  static std::mutex mutex;
  const std::filesystem::path urlFile = folder / "postgresql-url";
  std::string url;
  std::lock_guard lock(mutex);
  if (!std::filesystem::exists(urlFile)) std::ofstream(urlFile) << Cluster().CreateDatabase();
  std::ifstream(urlFile) >> url;
  return url;
}

std::unique_ptr<server::Store> OpenPostgres(const std::filesystem::path& folder, std::chrono::milliseconds deadline) {
  return std::make_unique<server::PostgresStore>(UrlOf(folder), 16, deadline);
}

std::shared_ptr<void> StallPostgres(const std::filesystem::path&) { return Cluster().Freeze(); }

void ExecutePostgres(const std::filesystem::path& folder, const std::string& sql) {
  pqxx::connection connection(UrlOf(folder));
  pqxx::work work(connection);
  work.exec(sql);
  work.commit();
}

INSTANTIATE_TEST_SUITE_P(Postgres, StoreCases, testing::Values(StoreKind{"Postgres", OpenPostgres, StallPostgres, ExecutePostgres}),
                         [](const auto& info) { return info.param.name; });

const server::Profile ala{"1", "Ala", "ala", "", "k", "3"};

// A connection the server drops (a failover, a restart) costs no operation: each runs again on a
// fresh connection, the writes as well as the reads, and a write whose first run is lost leaves
// one record, not two.
TEST(PostgresStore, AConnectionTheServerDropsIsReplacedUnderTheOperation) {
  const std::string url = Cluster().CreateDatabase();
  server::PostgresStore store(url);
  pqxx::connection admin(url);
  const auto dropAll = [&] {
    pqxx::nontransaction(admin).exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                     "WHERE datname = current_database() AND pid <> pg_backend_pid()");
  };
  ASSERT_EQ(store.Register(ala), server::RegisterOutcome::Registered);

  dropAll();
  EXPECT_EQ(store.FindProfile("1"), ala);  // on the pooled connection, now dead, then on a fresh one
  dropAll();
  EXPECT_EQ(store.Register(ala), server::RegisterOutcome::AlreadyRegistered);
  const server::Submission game{"1", 1200, 1'781'711'000, 1'781'711'600, "00112233445566778899aabbccddeeff",
                                1'781'711'600, {"d2026-06-17", "w2026-W25", "m2026-06"}};
  dropAll();
  EXPECT_EQ(store.Record(game, ala), server::RecordOutcome::Recorded);
  dropAll();
  EXPECT_EQ(store.Record(game, ala), server::RecordOutcome::Replay);
  dropAll();
  EXPECT_EQ(store.Ranking("w2026-W25", 10), (std::vector<server::RankingEntry>{{"Ala", 1200, "k", "3"}}));
}

TEST(PostgresStore, ManyThreadsAtOnceShareAtMostItsConnections) {
  const std::string url = Cluster().CreateDatabase();
  constexpr int most = 3;
  server::PostgresStore store(url, most);
  ASSERT_EQ(store.Register(ala), server::RegisterOutcome::Registered);
  std::vector<std::thread> threads;
  for (int t = 0; t < 24; ++t)
    threads.emplace_back([&store] {
      for (int i = 0; i < 10; ++i) EXPECT_EQ(store.FindProfile("1"), ala);
    });
  for (std::thread& thread : threads) thread.join();

  pqxx::connection admin(url);
  const auto held = pqxx::nontransaction(admin).exec(
      "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
  EXPECT_GE(held[0][0].as<int>(), 1);
  EXPECT_LE(held[0][0].as<int>(), most);
}

// The database's processes stopped: the service answers 503 by the deadline, however long the
// database stays silent, and ok again once it goes on.
TEST(PostgresStore, AFrozenDatabaseIsA503WithinTheDeadlineAndTheServiceRecovers) {
  constexpr auto deadline = std::chrono::seconds(2);
  server::PostgresStore store(Cluster().CreateDatabase(), 16, deadline);
  server_testing::SteppedClock clock(1'798'113'600);
  server::ScoreService service(store, clock, {});
  const auto registration = [](const std::string& id) {
    return server_testing::Encode(server_testing::RegistrationForm({.username = "Gracz" + id, .id = id}));
  };
  ASSERT_EQ(service.SaveUser(registration("1"), "198.51.100.7").status, 200);
  {
    const auto frozen = Cluster().Freeze();
    for (const std::string id : {"2", "3"}) {  // on the pooled connection, then on a new one
      const auto began = std::chrono::steady_clock::now();
      const server::Reply reply = service.SaveUser(registration(id), "198.51.100.7");
      EXPECT_EQ(reply.status, 503) << id;
      EXPECT_EQ(reply.body, (platform::Json{{"msg", "unavailable"}})) << id;
      EXPECT_LT(std::chrono::steady_clock::now() - began, deadline + std::chrono::seconds(1)) << id;
    }
  }
  // Ok again, within a bounded number of tries: the server wakes up with the connections it had.
  server::Reply reply{.status = 0};
  for (int attempt = 0; attempt < 5 && reply.status != 200; ++attempt) reply = service.SaveUser(registration("4"), "198.51.100.7");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, (platform::Json{{"msg", "ok"}}));
  EXPECT_EQ(store.FindProfile("1")->username, "Gracz1");
}

TEST(PostgresStore, ADatabaseThatCannotBeReachedIsAClearError) {
  struct Case {
    const char* what;
    std::string url;
    std::string password;  // what the message must not show
  };
  const std::string port = std::to_string(Cluster().Port());
  const Case cases[] = {
      {"no such database", Cluster().Url("missing"), Cluster().Password()},
      {"a wrong password", "postgresql://teleturniej:Wr0ngPass@127.0.0.1:" + port + "/postgres", "Wr0ngPass"},
      {"nobody listening", "postgresql://teleturniej:Wr0ngPass@127.0.0.1:1/postgres?connect_timeout=5", "Wr0ngPass"},
      {"not a URL libpq takes", "postgresql://teleturniej:Wr0ngPass@[nonsense", "Wr0ngPass"},
      {"a password of the mask's letter", "postgresql://teleturniej:*@[nonsense", "teleturniej:*@"},
  };
  for (const Case& c : cases) {
    try {
      server::PostgresStore store(c.url);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const server::StoreError& error) {
      EXPECT_EQ(std::string(error.what()).find(c.password), std::string::npos) << c.what << ": " << error.what();
    }
  }
}

}  // namespace
