/*
 * Turns the blocks of a category source into a Category: block 0 is the header and block n must
 * hold level n. Faults are added to the shared diagnostics, and a category is returned only when
 * none was added on the way. Faults in a value let reading go on, so one run can report several of
 * them, while a block of the wrong shape or level ends the reading of levels.
 */
#include "CategoryFile.h"

#include "BlockShape.h"

namespace bank {
namespace {

constexpr int levelCount = 3;

// Reads one level's block into the question; false when its shape is wrong.
bool ReadLevel(const SourceFile& file, const Block& block, int level, BoardQuestion& question,
               Diagnostics& diagnostics) {
  // Must come first: the code below picks entries by index, 0 for the level up to 6 for D.
  if (!HasKeys(file, block, {"level", "question", "help", "A", "B", "C", "D"}, diagnostics)) return false;
  const auto& e = block.entries;
  if (e[0].value != std::to_string(level)) {
    diagnostics.push_back(
        {file.path, e[0].line, "expected level " + std::to_string(level) + ", found '" + e[0].value + "'"});
    return false;
  }
  CheckText(file, e[1], maxBoardQuestion, diagnostics);
  CheckText(file, e[2], maxBoardHelp, diagnostics);
  // Each answer is compared with those before it, so a repeat is reported at the later line: if A
  // and C are equal, the fault stands at C and names A. The comparison is exact, so a difference
  // in case is no repeat.
  for (std::size_t answer = 3; answer < e.size(); ++answer) {
    CheckText(file, e[answer], maxBoardAnswer, diagnostics);
    for (std::size_t earlier = 3; earlier < answer; ++earlier)
      if (e[answer].value == e[earlier].value)
        diagnostics.push_back(
            {file.path, e[answer].line, "'" + e[answer].key + ":' repeats the answer of '" + e[earlier].key + ":'"});
  }
  // Filled by position: the values and line numbers must keep the order of BoardQuestion's fields.
  question = {level,     e[1].value, e[2].value, e[3].value, e[4].value,
              e[5].value, e[6].value, e[1].line, e[2].line, {e[3].line, e[4].line, e[5].line, e[6].line}};
  return true;
}

// A group's name: lower-case ASCII letters, digits and hyphens.
bool IsGroupSlug(std::string_view text) {
  // Empty text passes here; CheckText has already reported it, so it yields one fault, not two.
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

// The header block: `category:`, then optionally `group:`.
bool ReadHeader(const SourceFile& file, const Block& block, Category& category, Diagnostics& diagnostics) {
  // Only a second key that is exactly `group` selects the longer form; any other is reported as a
  // misfit of the one-key header.
  const bool grouped = block.entries.size() > 1 && block.entries[1].key == "group";
  if (!(grouped ? HasKeys(file, block, {"category", "group"}, diagnostics)
                : HasKeys(file, block, {"category"}, diagnostics)))
    return false;
  const Entry& name = block.entries[0];
  CheckText(file, name, maxCategoryName, diagnostics);
  category.name = name.value;
  category.nameLine = name.line;
  if (!grouped) return true;
  const Entry& group = block.entries[1];
  CheckText(file, group, maxGroupName, diagnostics);
  if (!IsGroupSlug(group.value))
    diagnostics.push_back({file.path, group.line,
                           "'group:' takes lower-case ASCII letters, digits and hyphens, found '" + group.value + "'"});
  category.group = group.value;
  return true;
}

}  // namespace

std::optional<Category> ParseCategoryFile(const SourceFile& file, Diagnostics& diagnostics) {
  // The list may already hold faults of other files, so only growth beyond this count speaks
  // against this one.
  const std::size_t faultsBefore = diagnostics.size();
  if (file.blocks.empty()) {
    diagnostics.push_back({file.path, 1, "no 'category:' line"});
    return std::nullopt;
  }
  Category category;
  category.file = file.path;
  // A misshapen header shifts every block after it; its own fault says enough.
  if (file.blocks[0].damaged || !ReadHeader(file, file.blocks[0], category, diagnostics)) return std::nullopt;
  for (int level = 1; level <= levelCount; ++level) {
    if (static_cast<std::size_t>(level) >= file.blocks.size()) {
      // There is no block to point at, so the fault is placed at the file's last line. Stopping
      // here reports only the first missing level.
      diagnostics.push_back({file.path, file.lineCount, "missing level " + std::to_string(level)});
      break;
    }
    const Block& block = file.blocks[level];
    // A damaged block's fault was reported when the file was read: no category without it.
    if (block.damaged) return std::nullopt;
    if (!ReadLevel(file, block, level, category.questions[level - 1], diagnostics)) break;
  }
  // Checked even after the loop stopped early. With five blocks, 5 > 4 holds and blocks[4], the
  // first one too many, is named.
  if (file.blocks.size() > levelCount + 1)
    diagnostics.push_back(
        {file.path, file.blocks[levelCount + 1].firstLine, "a category holds only levels 1, 2 and 3"});
  // Catches faults that did not stop the reading, such as an overlong answer or a bad group name,
  // whose values are already stored in the category.
  if (diagnostics.size() != faultsBefore) return std::nullopt;
  return category;
}

}  // namespace bank
