#include "BankLoader.h"

#include <algorithm>
#include <map>
#include <regex>

#include "CategoryFile.h"
#include "CutAnswers.h"
#include "FinalFile.h"
#include "Giveaways.h"
#include "Repeats.h"
#include "SourceFile.h"
#include "Utf8.h"

namespace bank {
namespace {

// The source files of one subfolder, sorted by name; anything else in it is a fault, so that a
// misnamed file is never silently left out of the bank. Every name opens with the same number of
// digits (`digits`), so that the name order is the number order.
std::vector<std::filesystem::path> SourcesIn(const std::filesystem::path& folder, int digits,
                                             Diagnostics& diagnostics) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    diagnostics.push_back({folder, 0, "no such folder"});
    return files;
  }
  const std::regex sourceName("[0-9]{" + std::to_string(digits) + "}-[a-z0-9]+(-[a-z0-9]+)*\\.txt");
  const std::string expected = std::string(static_cast<std::size_t>(digits), 'N') + "-name.txt";
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    if (name.starts_with(".")) continue;
    if (!item.is_regular_file() || !std::regex_match(name, sourceName))
      diagnostics.push_back({item.path(), 0, "not a source: expected a file named " + expected});
    else
      files.push_back(item.path());
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  return files;
}

// Only a folder without other faults is counted: a broken file would make the count mislead.
void CheckCount(const std::filesystem::path& folder, std::size_t count, int minimum, std::string_view what,
                std::size_t faultsBefore, Diagnostics& diagnostics) {
  if (diagnostics.size() == faultsBefore && count < static_cast<std::size_t>(minimum))
    diagnostics.push_back({folder, 0,
                           std::to_string(count) + " " + std::string(what) + ", at least " + std::to_string(minimum) +
                               " needed"});
}

}  // namespace

Bank LoadBank(const std::filesystem::path& folder, Minimums minimums, Diagnostics& diagnostics) {
  Bank bank;
  std::size_t faultsBefore = diagnostics.size();
  const auto categoriesFolder = folder / "categories";
  std::map<std::string, const Category*> byName;
  for (const auto& path : SourcesIn(categoriesFolder, 3, diagnostics))
    if (auto category = ParseCategoryFile(ReadSourceFile(path, diagnostics), diagnostics))
      bank.categories.push_back(std::move(*category));
  // Headers are told apart ignoring case, as a player tells them apart: "Łódź" and "łódź" are one.
  for (const Category& category : bank.categories) {
    const auto [first, isNew] = byName.emplace(FoldCase(category.name), &category);
    if (!isNew)
      diagnostics.push_back({category.file, category.nameLine,
                             "category '" + category.name + "' is already named in " +
                                 first->second->file.filename().string()});
  }
  CheckCount(categoriesFolder, bank.categories.size(), minimums.categories, "categories", faultsBefore, diagnostics);

  faultsBefore = diagnostics.size();

  const auto finalFolder = folder / "final";
  for (const auto& path : SourcesIn(finalFolder, 2, diagnostics))
    for (auto& question : ParseFinalFile(ReadSourceFile(path, diagnostics), diagnostics))
      bank.finals.push_back(std::move(question));
  CheckCount(finalFolder, bank.finals.size(), minimums.finals, "final questions", faultsBefore,
             diagnostics);
  // Repeats are looked for only in sound sources: a broken file leaves gaps that would mislead.
  if (diagnostics.empty()) {
    CheckRepeats(bank, diagnostics);
    CheckCutAnswers(bank, diagnostics);
    CheckGiveaways(bank, diagnostics);
  }
  return bank;
}

}  // namespace bank
