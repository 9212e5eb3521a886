#pragma once
// A fault found in the question sources or the written database, reported as "file:line: message"
// (just "file: message" when it belongs to no line).
#include <filesystem>
#include <string>
#include <vector>

namespace bank {

struct Diagnostic {
  std::filesystem::path file;
  int line = 0;
  std::string message;

  std::string Text() const {
    std::string text = file.string();
    if (line > 0) text += ":" + std::to_string(line);
    return text + ": " + message;
  }
};

using Diagnostics = std::vector<Diagnostic>;

}  // namespace bank
