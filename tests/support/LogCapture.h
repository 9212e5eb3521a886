#pragma once
// Switches the log on for a test and keeps every line written meanwhile; the log is as it was
// once the capture goes.
#include <string>
#include <string_view>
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

  // The error lines, in order.
  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> errors;
    for (const auto& line : lines)
      if (line.level == platform::LogLevel::Error) errors.push_back(line.text);
    return errors;
  }
  // Error lines only, joined, for matching with testing::IsSubstring.
  std::string Errors() const {
    std::string all;
    for (const auto& line : ErrorLines()) all += line + "\n";
    return all;
  }
  // Whether an error line contains the words.
  bool HasError(std::string_view words) const {
    for (const auto& line : ErrorLines())
      if (line.find(words) != std::string::npos) return true;
    return false;
  }

  std::vector<Line> lines;

 private:
  bool wasEnabled;
  int sink = -1;
};
