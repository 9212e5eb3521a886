#pragma once
// A question source read as blocks of "key: value" lines. Blank lines separate blocks; lines
// whose first non-blank character is '#' are comments and belong to no block.
#include <filesystem>
#include <string>
#include <vector>

#include "Diagnostic.h"

namespace bank {

struct Entry {
  std::string key;
  std::string value;  // without the blanks around it
  int line = 0;
};

struct Block {
  int firstLine = 0;
  std::vector<Entry> entries;
  bool damaged = false;  // holds a line that was reported and skipped: its shape proves nothing
};

struct SourceFile {
  std::filesystem::path path;
  std::vector<Block> blocks;
  int lineCount = 0;
};

// Lines that are not valid UTF-8 or not of the form "key: value" are reported; their block is
// marked damaged.
SourceFile ReadSourceFile(const std::filesystem::path& path, Diagnostics& diagnostics);

}  // namespace bank
