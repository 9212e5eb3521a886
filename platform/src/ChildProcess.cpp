// A child process: its start (fork and exec, with the parent's death signal set before the
// exec), the reader of its output, its stop.
#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// The child is started with this same environment, handed over unchanged to execve.
extern char** environ;

namespace platform {
namespace {

// Once a completed line takes the list past this count, the oldest line goes, so searches see only
// recent output.
constexpr std::size_t kKeptLines = 1000;

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> arguments) {
  if (arguments.empty()) throw std::runtime_error("no program to start");
  std::vector<char*> argv;
  // These pointers lead into the strings of arguments, so the vector must stay untouched until the
  // exec. They are gathered before the fork because allocating in the child would not be
  // async-signal-safe.
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2], failure[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for " + arguments[0]);
  if (pipe2(failure, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    throw std::runtime_error("no pipe for " + arguments[0]);
  }
  const pid_t parent = getpid();
  pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls until the exec: the parent may have other threads.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent died before the line above
    // The parent's other files (sockets, windows) stay out of the program.
    close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    // A blocked signal mask and an ignored SIGPIPE both survive an exec, so the program would
    // otherwise inherit them from the app.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    // The copies made by dup2 lack the close-on-exec flag, so output and errors stay open in the
    // program and share one pipe.
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    // No PATH search happens here: the first argument must be the program's path.
    execve(argv[0], argv.data(), environ);
    const int error = errno;
    const ssize_t ignored = write(failure[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  // The parent gives up its own write ends; while it held them, neither the read below nor the
  // reader thread would ever meet the end of its pipe.
  close(out[1]);
  close(failure[1]);
  if (pid < 0) {
    close(out[0]);
    close(failure[0]);
    throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(errno));
  }
  // The failure pipe closes at a successful exec; an error number comes through it otherwise.
  int error = 0;
  ssize_t n;
  while ((n = read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(failure[0]);
  if (n == sizeof error) {
    close(out[0]);
    // A throwing constructor runs no destructor, so the failed child is collected here.
    Reap();
    throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
  }
  reader = std::thread([this, fd = out[0]] { Read(fd); });
}

ChildProcess::~ChildProcess() { Stop(); }

// Text may stand anywhere in a line. The wait also stops when output ends, so false can come
// before the limit.
bool ChildProcess::WaitForLine(std::string_view text, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex);
  changed.wait_for(lock, limit, [&] { return Holds(text) || ended; });
  return Holds(text);
}

std::optional<std::string> ChildProcess::LineStartingWith(std::string_view prefix) const {
  std::lock_guard lock(mutex);
  for (const std::string& line : lines)
    if (line.starts_with(prefix)) return line;
  return std::nullopt;
}

std::vector<std::string> ChildProcess::Lines() const {
  std::lock_guard lock(mutex);
  return {lines.begin(), lines.end()};
}

bool ChildProcess::Ended() const {
  std::lock_guard lock(mutex);
  return ended;
}

// The reader sets ended when the output closes; if that takes longer than grace, SIGKILL follows.
// A second call finds pid at -1 and the thread joined, and does nothing.
void ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (pid > 0) {
    kill(pid, SIGTERM);
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, grace, [&] { return ended; })) kill(pid, SIGKILL);
    lock.unlock();
    Reap();
  }
  if (reader.joinable()) reader.join();
}

// The reader thread is left to finish by itself; Stop joins it later.
void ChildProcess::Kill() {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  Reap();
}

// Runs on the reader thread. Chunks split lines anywhere: after "ab\ncd", "ab" is stored and "cd"
// waits in pending for its newline or the end of output.
void ChildProcess::Read(int fd) {
  std::string pending;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    std::lock_guard lock(mutex);
    for (std::size_t newline; (newline = pending.find('\n')) != std::string::npos; pending.erase(0, newline + 1)) {
      lines.push_back(pending.substr(0, newline));
      if (lines.size() > kKeptLines) lines.pop_front();
    }
    changed.notify_all();
  }
  close(fd);
  std::lock_guard lock(mutex);
  if (!pending.empty()) lines.push_back(pending);
  ended = true;
  changed.notify_all();
}

// The caller must hold the mutex.
bool ChildProcess::Holds(std::string_view text) const {
  for (const std::string& line : lines)
    if (line.find(text) != std::string_view::npos) return true;
  return false;
}

// Clearing pid keeps later calls from signalling a number the system may have given to another
// process.
void ChildProcess::Reap() {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
}

}  // namespace platform
