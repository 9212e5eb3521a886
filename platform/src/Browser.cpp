#include "platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Log.h"

extern char** environ;

namespace platform {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool IsWebAddress(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// $BROWSER may list several programs separated by colons; the first one is used.
std::string Opener() {
  const char* browser = std::getenv("BROWSER");
  if (!browser || !*browser) return "xdg-open";
  const std::string_view list(browser);
  return std::string(list.substr(0, list.find(':')));
}

}  // namespace

void SystemBrowser::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    LogError("not a web address, not opened: " + url);
    return;
  }
  std::string program = Opener();
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ)) {
    LogError("the browser cannot be started with " + program + ": " + std::strerror(error));
    return;
  }
  // The opener may run as long as the browser does; it is reaped aside so no zombie is left.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

}  // namespace platform
