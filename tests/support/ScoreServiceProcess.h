#pragma once
// The score service as a child process, for the tests of any area: build/teleturniej-server
// started with --listen 127.0.0.1:0 --data FOLDER and the given arguments (--clock,
// --signature-multiplier, ...), up once it has printed its "listening on https://..." line, and
// stopped with SIGTERM when the object goes. Its output (the refused requests) is collected.
//
// A test program that starts it depends on the server in CMake (tests/CMakeLists.txt):
//   teleturniej_uses_score_service(flows_tests)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"

#ifndef TELETURNIEJ_SERVER_BINARY
#error "the test program needs teleturniej_uses_score_service() in tests/CMakeLists.txt"
#endif

extern char** environ;

class ScoreServiceProcess {
 public:
  // A fresh data folder of its own, or the given one (to start again on what a previous
  // process left there).
  explicit ScoreServiceProcess(std::vector<std::string> arguments = {},
                               std::optional<std::filesystem::path> dataFolder = std::nullopt) {
    if (!dataFolder) ownFolder = std::make_unique<TempFolder>();
    data = dataFolder ? *dataFolder : ownFolder->Path();
    Start(std::move(arguments));
  }

  // SIGTERM, and SIGKILL when it has not ended 10 s later (its output closes when it ends).
  ~ScoreServiceProcess() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      std::unique_lock lock(mutex);
      if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return ended; })) kill(pid, SIGKILL);
      lock.unlock();
      Reap();
    }
    if (reader.joinable()) reader.join();
  }

  ScoreServiceProcess(const ScoreServiceProcess&) = delete;
  ScoreServiceProcess& operator=(const ScoreServiceProcess&) = delete;

  // "https://127.0.0.1:PORT": the game's --service.
  const std::string& BaseUrl() const { return baseUrl; }
  // The certificate it made: the game's --service-ca.
  std::filesystem::path CaFile() const { return data / "tls-cert.pem"; }
  const std::filesystem::path& DataFolder() const { return data; }
  int Port() const { return port; }
  // For a look at it in /proc.
  pid_t Pid() const { return pid; }

  // Ends the process at once, as a crash would: nothing of it runs after this call.
  void Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    Reap();
  }

  // Everything it printed up to now, a line each (the start line first).
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex);
    return lines;
  }

  // Waits (bounded) until it has printed a line holding the text; false when none came.
  bool WaitForLine(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, limit, [&] { return Holds(text) || ended; });
    return Holds(text);
  }

 private:
  void Start(std::vector<std::string> extra) {
    std::vector<std::string> arguments = {TELETURNIEJ_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", data.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the score service");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed != 0) {
      close(out[0]);
      pid = -1;
      throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
    reader = std::thread([this, fd = out[0]] { Read(fd); });

    const std::string prefix = "listening on https://127.0.0.1:";
    if (!WaitForLine(prefix)) {
      const std::vector<std::string> said = Lines();
      Kill();  // a constructor that throws has no destructor to end the child and the reader
      reader.join();
      throw std::runtime_error("the score service did not start: " + (said.empty() ? std::string("(nothing)") : said.back()));
    }
    for (const std::string& line : Lines())
      if (line.starts_with(prefix)) port = std::stoi(line.substr(prefix.size()));
    baseUrl = "https://127.0.0.1:" + std::to_string(port);
  }

  // Collects the output line by line until the process closes it.
  void Read(int fd) {
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      pending.append(buffer, static_cast<std::size_t>(n));
      std::lock_guard lock(mutex);
      for (std::size_t newline; (newline = pending.find('\n')) != std::string::npos; pending.erase(0, newline + 1))
        lines.push_back(pending.substr(0, newline));
      changed.notify_all();
    }
    close(fd);
    std::lock_guard lock(mutex);
    if (!pending.empty()) lines.push_back(pending);
    ended = true;
    changed.notify_all();
  }

  // With the mutex held.
  bool Holds(const std::string& text) const {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  void Reap() {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }

  std::unique_ptr<TempFolder> ownFolder;
  std::filesystem::path data;
  pid_t pid = -1;
  int port = 0;
  std::string baseUrl;
  std::thread reader;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<std::string> lines;
  bool ended = false;
};
