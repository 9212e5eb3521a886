/*
 * Loads a source whole and splits it line by line into blocks of entries. A blank line closes the
 * current block, and the next line with content that is not a comment opens a new one. A bad line
 * in a block is reported and marks that block as damaged, but reading goes on, so one pass covers
 * the entire file.
 */
#include "SourceFile.h"

#include <fstream>
#include <sstream>

#include "Utf8.h"

namespace bank {
namespace {

std::string_view Trim(std::string_view text) {
  // Including '\r' lets files with CRLF line ends read like those with LF.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

SourceFile ParseSourceText(const std::filesystem::path& path, std::string_view text, Diagnostics& diagnostics) {
  SourceFile file{path, {}, 0};
  bool inBlock = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before any line is skipped, so numbers match the file; a final newline adds no line
    // of its own.
    const int line = ++file.lineCount;

    const bool valid = IsValidUtf8(raw);
    if (!valid) diagnostics.push_back({path, line, "not valid UTF-8"});
    const std::string_view content = Trim(raw);
    if (content.empty()) {
      inBlock = false;
      continue;
    }
    // inBlock stays as it is, so a comment inside a block does not split it.
    if (content.front() == '#') continue;

    if (!inBlock) file.blocks.push_back({line, {}, false});
    inBlock = true;
    Block& block = file.blocks.back();
    const std::size_t colon = content.find(':');
    const std::string_view key = colon == std::string_view::npos ? std::string_view() : Trim(content.substr(0, colon));
    if (!valid || !IsKey(key)) {
      if (valid) diagnostics.push_back({path, line, "expected a line of the form 'key: value'"});
      block.damaged = true;
      continue;
    }
    // Only the first colon splits: 'question: a: b' has the value 'a: b'.
    block.entries.push_back({std::string(key), std::string(Trim(content.substr(colon + 1))), line});
  }
  return file;
}

}  // namespace

SourceFile ReadSourceFile(const std::filesystem::path& path, Diagnostics& diagnostics) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    diagnostics.push_back({path, 0, "cannot be read"});
    return {path, {}, 0};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSourceText(path, text.str(), diagnostics);
}

}  // namespace bank
