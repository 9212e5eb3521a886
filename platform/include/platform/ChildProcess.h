#pragma once
// A program run as a child process: started without a shell from an argument vector (the first
// is the program's path), its standard output and error read line by line on a thread of their
// own, and stopped with SIGTERM (SIGKILL when it has not ended in time) when the object goes.
// The child is also sent SIGTERM by the system when the thread that started it ends, so that a
// crash of the parent leaves no child behind: start it from a thread that lives as long as it.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class ChildProcess {
 public:
  // Throws std::runtime_error, saying why, when the program cannot be started.
  explicit ChildProcess(std::vector<std::string> arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits (bounded) until a line holding the text has come; false when none came in time or
  // the child closed its output first.
  bool WaitForLine(std::string_view text, std::chrono::milliseconds limit) const;
  // The first line that starts with the prefix, if one came.
  std::optional<std::string> LineStartingWith(std::string_view prefix) const;
  // The lines printed so far, oldest first (at most the last 1,000 of a long run).
  std::vector<std::string> Lines() const;
  // The child has closed its output: it has ended or is ending.
  bool Ended() const;
  pid_t Pid() const { return pid; }

  // SIGTERM, then SIGKILL when it has not ended within the grace; waits for its end.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));
  // Ends it at once, as a crash would.
  void Kill();

 private:
  void Read(int fd);
  bool Holds(std::string_view text) const;  // with the mutex held
  void Reap();

  pid_t pid = -1;
  std::thread reader;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::deque<std::string> lines;
  bool ended = false;
};

}  // namespace platform
