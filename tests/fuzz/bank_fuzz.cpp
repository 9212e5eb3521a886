// The bank's source files under a fuzzer: any bytes, read as a source file, are parsed both as
// a board category and as a file of final questions. Beside never crashing or leaking:
//   - every fault is reported on a line of the file (or on none);
//   - a category that reads well has its three levels in order;
//   - a final question that reads well deals at least as many tiles as a final round shows.
#include <algorithm>
#include <cstdint>

#include "CategoryFile.h"
#include "FinalFile.h"
#include "FuzzInput.h"
#include "SourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bank::Diagnostics diagnostics;
  const bank::SourceFile file = bank::ReadSourceFile(WriteInputFile("source.txt", data, size), diagnostics);
  const auto category = bank::ParseCategoryFile(file, diagnostics);
  const auto finals = bank::ParseFinalFile(file, diagnostics);
  for (const bank::Diagnostic& d : diagnostics) Require(d.line >= 0 && d.line <= std::max(file.lineCount, 1), "a fault is on a line of the file");
  if (category)
    for (int level = 1; level <= 3; ++level) Require(category->questions[level - 1].level == level, "levels 1, 2, 3 in order");
  for (const bank::FinalQuestion& q : finals) Require(q.tilesCount >= bank::dealtTileCount, "enough tiles for a final round");
  return 0;
}
