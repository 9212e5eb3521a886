#pragma once
// The score service that the app runs for itself when it is given none (--service): the
// project's teleturniej-server found beside the running program (the build tree and an install
// both put it there), its data in the service folder under the app's data folder, on a free
// loopback port, trusted through the certificate that it makes there. It stops when this
// object goes. When it cannot start, the reason is one line in the log and the game plays
// offline: no request reaches a service, and won games wait in the outbox.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ChildProcess.h"

class LocalScoreService {
 public:
  struct Launch {
    std::filesystem::path program;     // the server's executable
    std::filesystem::path appData;     // the app's data folder; the service's is inside it
    std::optional<std::int32_t> signatureMultiplier{};
    std::optional<std::int64_t> clock{};  // the service's clock at start, Unix seconds
    std::chrono::milliseconds startLimit = std::chrono::seconds(10);
  };

  // The service up and listening, or null with one line in the log saying why.
  static std::unique_ptr<LocalScoreService> Start(const Launch& launch);

  // Where the service keeps its data, and the certificate that the app trusts for it.
  static std::filesystem::path DataFolder(const std::filesystem::path& appData);
  static std::filesystem::path CaFile(const std::filesystem::path& appData);
  // teleturniej-server beside the running program.
  static std::filesystem::path ServerBesideThisProgram();

  // "https://127.0.0.1:PORT".
  const std::string& BaseUrl() const { return baseUrl; }

 private:
  LocalScoreService(std::unique_ptr<platform::ChildProcess> process, std::string baseUrl)
      : process(std::move(process)), baseUrl(std::move(baseUrl)) {}

  std::unique_ptr<platform::ChildProcess> process;
  std::string baseUrl;
};
