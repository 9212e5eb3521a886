#pragma once
// A server program of the benchmark as its own process: started with its output on a pipe,
// ready once it prints "listening on https://HOST:PORT", measured through /proc while it runs,
// asked by a signal for a line (the service tells what holds its memory on SIGUSR1), and stopped
// with SIGTERM.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& command) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");  // no other child inherits it
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    output = fdopen(fds[0], "r");
    const std::string prefix = "listening on https://";
    for (std::string line; ReadLine(line);) {
      if (line.rfind(prefix, 0) != 0) continue;
      const std::string address = line.substr(prefix.size());
      host = address.substr(0, address.rfind(':'));
      port = std::stoi(address.substr(address.rfind(':') + 1));
      started = std::chrono::steady_clock::now();
      break;
    }
    if (port == 0) {
      Stop();
      throw std::runtime_error(command[0] + " did not start");
    }
    // The rest of its output is kept, so that the pipe never fills and blocks it.
    reader = std::thread([this] {
      for (std::string line; ReadLine(line);) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
        printed.notify_all();
      }
    });
  }

  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Sends the signal and waits (at most 10 s) for the next line that starts with `prefix`.
  std::string Ask(int signal, const std::string& prefix) {
    std::unique_lock lock(mutex);
    const std::size_t seen = lines.size();
    kill(pid, signal);
    std::string answer;
    printed.wait_for(lock, std::chrono::seconds(10), [&] {
      for (std::size_t i = seen; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) answer = lines[i];
      return !answer.empty();
    });
    return answer;
  }

  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      pid = -1;
    }
    if (reader.joinable()) reader.join();
    if (output) {
      fclose(output);
      output = nullptr;
    }
  }

  // A figure of /proc/PID/status: "VmRSS", "VmHWM", "RssAnon", "RssFile" in kilobytes, "Threads".
  double Status(const std::string& key) const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind(key + ":", 0) != 0) continue;
      std::istringstream fields(line.substr(key.size() + 1));
      double value = 0;
      fields >> value;
      return value;
    }
    return 0;
  }

  std::string host;
  int port = 0;
  std::chrono::steady_clock::time_point started;  // when it said it listens

 private:
  bool ReadLine(std::string& line) {
    line.clear();
    for (int c; (c = std::fgetc(output)) != EOF;) {
      if (c == '\n') return true;
      line += static_cast<char>(c);
    }
    return !line.empty();
  }

  pid_t pid = -1;
  FILE* output = nullptr;
  std::mutex mutex;
  std::condition_variable printed;
  std::vector<std::string> lines;
  std::thread reader;
};
