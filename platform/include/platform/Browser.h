#pragma once
// Opening a web address in the system browser. The address is passed as one argument to the
// opener program, never through a shell.
#include <string>
#include <vector>

namespace platform {

class Browser {
 public:
  virtual ~Browser() = default;
  virtual void Open(const std::string& url) = 0;
};

// Starts xdg-open (or $BROWSER) with the address as its argument.
class SystemBrowser final : public Browser {
 public:
  void Open(const std::string& url) override;
};

// Keeps the addresses instead of opening them (the automation console, tests).
class RecordingBrowser final : public Browser {
 public:
  void Open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

}  // namespace platform
