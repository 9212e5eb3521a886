// The local score service: its folder and certificate, its start (one at a time per data
// folder), the reasons it gives when it cannot start.
#include "LocalScoreService.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace {

const std::string kListening = "listening on https://127.0.0.1:";

void LogCannotStart(const std::string& why) {
  platform::LogError("the local score service cannot start: " + why + "; the game plays offline");
}

// Held while a service starts on a data folder, so that two copies of the app started together
// do not both make its certificate; released at once when the start is over.
class StartLock {
 public:
  explicit StartLock(const std::filesystem::path& file) : fd(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd >= 0) flock(fd, LOCK_EX);
  }
  ~StartLock() {
    if (fd >= 0) close(fd);
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

 private:
  int fd;
};

}  // namespace

std::filesystem::path LocalScoreService::DataFolder(const std::filesystem::path& appData) { return appData / "service"; }

std::filesystem::path LocalScoreService::CaFile(const std::filesystem::path& appData) {
  return DataFolder(appData) / "tls-cert.pem";
}

std::filesystem::path LocalScoreService::ServerBesideThisProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::current_path() : self.parent_path()) / "teleturniej-server";
}

std::unique_ptr<LocalScoreService> LocalScoreService::Start(const Launch& launch) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(launch.program, error)) {
    LogCannotStart(launch.program.string() + " is missing");
    return nullptr;
  }
  const std::filesystem::path data = DataFolder(launch.appData);
  std::filesystem::create_directories(data, error);
  if (error) {
    LogCannotStart("its data folder " + data.string() + " cannot be made: " + error.message());
    return nullptr;
  }
  std::vector<std::string> arguments = {launch.program.string(), "--listen", "127.0.0.1:0", "--data", data.string()};
  if (launch.signatureMultiplier)
    arguments.insert(arguments.end(), {"--signature-multiplier", std::to_string(*launch.signatureMultiplier)});
  if (launch.clock) arguments.insert(arguments.end(), {"--clock", std::to_string(*launch.clock)});

  const StartLock lock(data / "start.lock");
  std::unique_ptr<platform::ChildProcess> process;
  try {
    process = std::make_unique<platform::ChildProcess>(std::move(arguments));
  } catch (const std::runtime_error& e) {
    LogCannotStart(e.what());
    return nullptr;
  }
  if (!process->WaitForLine(kListening, launch.startLimit)) {
    const std::vector<std::string> said = process->Lines();
    const std::string silence = process->Ended() ? "it ended without a word"
                                                 : "it said nothing within " +
                                                       std::to_string(launch.startLimit.count()) + " ms";
    LogCannotStart(said.empty() ? silence : "it said \"" + said.back() + "\"");
    return nullptr;  // the process goes with its object: stopped, or killed after the grace
  }
  const std::string line = *process->LineStartingWith(kListening);
  const std::string baseUrl = "https://127.0.0.1:" + line.substr(kListening.size());
  platform::LogInfo("the local score service listens on " + baseUrl + ", its data in " + data.string());
  return std::unique_ptr<LocalScoreService>(new LocalScoreService(std::move(process), baseUrl));
}
