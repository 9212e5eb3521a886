#pragma once
// The score service as a child process, for the tests of any area: build/teleturniej-server
// started with --listen 127.0.0.1:0 --data FOLDER and the given arguments (--clock,
// --signature-multiplier, ...), up once it has printed its "listening on https://..." line, and
// stopped with SIGTERM when the object goes (platform::ChildProcess, as the game's own local
// service is run). Its output (the refused requests) is collected.
//
// A test program that starts it depends on the server in CMake (tests/CMakeLists.txt):
//   teleturniej_uses_score_service(flows_tests)
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/ChildProcess.h"

#ifndef TELETURNIEJ_SERVER_BINARY
#error "the test program needs teleturniej_uses_score_service() in tests/CMakeLists.txt"
#endif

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

  ScoreServiceProcess(const ScoreServiceProcess&) = delete;
  ScoreServiceProcess& operator=(const ScoreServiceProcess&) = delete;

  // "https://127.0.0.1:PORT": the game's --service.
  const std::string& BaseUrl() const { return baseUrl; }
  // The certificate it made: the game's --service-ca.
  std::filesystem::path CaFile() const { return data / "tls-cert.pem"; }
  const std::filesystem::path& DataFolder() const { return data; }
  int Port() const { return port; }
  // For a look at it in /proc.
  pid_t Pid() const { return process->Pid(); }

  // Ends the process at once, as a crash would: nothing of it runs after this call.
  void Kill() { process->Kill(); }

  // Everything it printed up to now, a line each (the start line first).
  std::vector<std::string> Lines() const { return process->Lines(); }

  // Waits (bounded) until it has printed a line holding the text; false when none came.
  bool WaitForLine(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(10)) const {
    return process->WaitForLine(text, limit);
  }

 private:
  void Start(std::vector<std::string> extra) {
    std::vector<std::string> arguments = {TELETURNIEJ_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", data.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    process = std::make_unique<platform::ChildProcess>(std::move(arguments));
    const std::string prefix = "listening on https://127.0.0.1:";
    if (!WaitForLine(prefix)) {
      const std::vector<std::string> said = Lines();
      throw std::runtime_error("the score service did not start: " + (said.empty() ? std::string("(nothing)") : said.back()));
    }
    port = std::stoi(process->LineStartingWith(prefix)->substr(prefix.size()));
    baseUrl = "https://127.0.0.1:" + std::to_string(port);
  }

  std::unique_ptr<TempFolder> ownFolder;
  std::filesystem::path data;
  std::unique_ptr<platform::ChildProcess> process;
  int port = 0;
  std::string baseUrl;
};
