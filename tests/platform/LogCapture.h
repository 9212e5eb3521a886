#pragma once
// Switches the log on for a test and keeps every line written meanwhile.
#include <string>
#include <vector>

#include "platform/Log.h"

class LogCapture {
 public:
  struct Line {
    platform::LogLevel level;
    std::string text;
  };

  LogCapture() : wasEnabled(platform::IsLogEnabled()) {
    platform::SetLogEnabled(true);
    sink = platform::AddLogSink([this](platform::LogLevel level, std::string_view text) {
      lines.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    platform::RemoveLogSink(sink);
    platform::SetLogEnabled(wasEnabled);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Error lines only, joined, for matching with testing::IsSubstring.
  std::string Errors() const {
    std::string all;
    for (const auto& line : lines)
      if (line.level == platform::LogLevel::Error) all += line.text + "\n";
    return all;
  }

  std::vector<Line> lines;

 private:
  bool wasEnabled;
  int sink;
};
