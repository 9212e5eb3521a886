// The tests' throwaway PostgreSQL cluster: it takes connections on its loopback port while the
// object lives, and is stopped and removed when the object goes, and when the process that made
// it dies without a word.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "PostgresCluster.h"

namespace {

bool Reachable(const std::string& url) {
  try {
    pqxx::connection connection(url + "?connect_timeout=5");
    return connection.is_open();
  } catch (const pqxx::broken_connection&) {
    return false;
  }
}

// A bounded wait on the server's own end: it takes at most the watchdog's stop.
bool GoneWithin(const std::string& url, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!Reachable(url)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(PostgresClusterTest, ServesWhileItLivesAndIsGoneWithIt) {
  std::string url;
  {
    PostgresCluster cluster;
    url = cluster.CreateDatabase();
    EXPECT_TRUE(Reachable(url));
  }
  EXPECT_FALSE(Reachable(url));
}

TEST(PostgresClusterTest, IsStoppedAndRemovedWhenItsProcessIsKilled) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    PostgresCluster cluster;
    const std::string said = cluster.CreateDatabase() + "\n";
    if (write(fds[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(1);
    raise(SIGKILL);  // no destructor runs
  }
  close(fds[1]);
  std::string url;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') url += c;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  ASSERT_FALSE(url.empty());
  EXPECT_TRUE(GoneWithin(url, std::chrono::seconds(30)));
}

}  // namespace
