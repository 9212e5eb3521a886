#pragma once
// The real program as its own process: build/teleturniej with the given arguments, spawned
// without a shell, its standard input, output and error on pipes (RAII). Under --drive one
// command line written gets one reply line read; a guard of a minute stands against a hung
// child. Its standard error is collected too: a bad option is reported there.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Json.h"

extern char** environ;

namespace process_testing {

inline const std::string kProgram = TELETURNIEJ_BINARY_DIR "/teleturniej";
// Only a guard against a hung child: a reply normally comes within milliseconds.
constexpr int kGuardMilliseconds = 60'000;

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd = std::exchange(other.fd, -1);
    }
    return *this;
  }
  int Get() const { return fd; }
  bool Open() const { return fd >= 0; }
  void Close() {
    if (fd >= 0) close(std::exchange(fd, -1));
  }

 private:
  int fd = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

inline Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe: " + std::string(strerror(errno)));
  return {Fd(fds[0]), Fd(fds[1])};
}

// The test's environment; in a sanitizer build the leak check leaves out the allocations that
// outside libraries keep (tests/leaks.supp), so that the exit status is the program's.
inline std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> environment;
  bool leakOptions = false;
  for (char** entry = environ; *entry; ++entry) {
    environment.emplace_back(*entry);
    leakOptions = leakOptions || environment.back().starts_with("LSAN_OPTIONS=");
  }
  if (!leakOptions) environment.push_back("LSAN_OPTIONS=suppressions=" TELETURNIEJ_SOURCE_DIR "/tests/leaks.supp");
  return environment;
}

class ConsoleProcess {
 public:
  using Json = platform::Json;

  // `environment` adds entries ("TZ=...") to the test's own, or replaces them.
  explicit ConsoleProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    Pipe in = MakePipe(), out = MakePipe(), err = MakePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read.Get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.Get(), STDERR_FILENO);
    // The child starts with no blocked signals and a default SIGPIPE, whatever the test's are.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipeSignal;
    sigemptyset(&none);
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> words = {kProgram};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = ChildEnvironment();
    for (const std::string& added : environment) {
      const std::string key = added.substr(0, added.find('=') + 1);
      std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(key); });
      entries.push_back(added);
    }
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int spawned = posix_spawn(&pid, kProgram.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) throw std::runtime_error("cannot start " + kProgram + ": " + strerror(spawned));
    input = std::move(in.write);
    output = std::move(out.read);
    errors = std::move(err.read);
  }

  ~ConsoleProcess() {
    if (pid > 0) Finish();
  }
  ConsoleProcess(const ConsoleProcess&) = delete;
  ConsoleProcess& operator=(const ConsoleProcess&) = delete;

  // Writes one command line and reads its reply line; "" when none came (the test has failed).
  std::string SendLine(const std::string& line) {
    if (!Write(line + "\n")) {
      ADD_FAILURE() << "the program no longer takes input: " << line;
      return {};
    }
    std::string reply;
    if (!ReadLine(reply)) ADD_FAILURE() << "no reply to " << line << "; standard error: " << errorText;
    return reply;
  }

  // Sends a command and checks the reply's shape, which every reply has: one JSON object with
  // a boolean "ok", and an "error" text when it is false.
  Json SendText(const std::string& line) {
    const std::string text = SendLine(line);
    Json reply = Json::parse(text, nullptr, false);
    const bool shaped = reply.is_object() && reply.contains("ok") && reply["ok"].is_boolean();
    EXPECT_TRUE(shaped) << line << " -> " << text;
    if (!shaped) return Json{{"ok", false}, {"error", "no reply"}};
    if (!reply["ok"].get<bool>()) {
      EXPECT_TRUE(reply.contains("error") && reply["error"].is_string() && !reply["error"].get<std::string>().empty())
          << line << " -> " << text;
    }
    return reply;
  }
  Json Send(const Json& command) { return SendText(command.dump()); }

  // A command that must succeed.
  Json Do(const Json& command) {
    Json reply = Send(command);
    EXPECT_TRUE(reply["ok"].get<bool>()) << command.dump() << " -> " << reply.dump();
    return reply;
  }

  // Ends the input, collects what is left of both outputs and waits for the exit; the exit
  // status, or -1 when the program ended by a signal or had to be killed.
  int Finish() {
    if (pid <= 0) return status;
    input.Close();
    bool hung = false;
    while (output.Open() || errors.Open()) {
      if (!ReadSome()) {
        hung = true;
        break;
      }
    }
    if (hung) {
      ADD_FAILURE() << "the program did not end after its input did";
      kill(pid, SIGKILL);
    }
    int wait = 0;
    while (waitpid(pid, &wait, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    status = WIFEXITED(wait) && !hung ? WEXITSTATUS(wait) : -1;
    if (WIFSIGNALED(wait)) ADD_FAILURE() << "the program ended by signal " << WTERMSIG(wait);
    return status;
  }

  // Ends the program at once, as a crash would.
  void Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }

  // Standard output not taken as a reply, and standard error, so far.
  const std::string& UnreadOutput() const { return outputText; }
  const std::string& ErrorText() const { return errorText; }

 private:
  // Writes all of text; false when the program has closed its input. SIGPIPE is held back
  // for the moment of the write, so that a program that died fails the test instead of
  // ending it.
  bool Write(const std::string& text) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool written = input.Open();
    for (std::size_t done = 0; written && done < text.size();) {
      const ssize_t n = write(input.Get(), text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        written = false;
        if (errno == EPIPE) {
          const timespec now{};
          sigtimedwait(&pipeSignal, nullptr, &now);  // the pending SIGPIPE of this write
        }
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
  }

  // Takes the next line of standard output; false at its end or when the guard trips.
  bool ReadLine(std::string& line) {
    std::size_t end;
    while ((end = outputText.find('\n')) == std::string::npos) {
      if (!output.Open() || !ReadSome()) return false;
    }
    line = outputText.substr(0, end);
    outputText.erase(0, end + 1);
    return true;
  }

  // Blocks until either output has something, then reads it; false when the guard trips.
  bool ReadSome() {
    pollfd fds[2] = {{output.Get(), POLLIN, 0}, {errors.Get(), POLLIN, 0}};
    const int ready = poll(fds, 2, kGuardMilliseconds);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    Drain(fds[0], output, outputText);
    Drain(fds[1], errors, errorText);
    return true;
  }

  static void Drain(const pollfd& polled, Fd& fd, std::string& text) {
    if (!(polled.revents & (POLLIN | POLLHUP | POLLERR))) return;
    char buffer[65536];
    const ssize_t n = read(fd.Get(), buffer, sizeof buffer);
    if (n > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR)
      fd.Close();
  }

  pid_t pid = -1;
  int status = -1;
  Fd input, output, errors;
  std::string outputText, errorText;
};

}  // namespace process_testing

using process_testing::ConsoleProcess;
