/*
 * Prints the report in one pass from top to bottom, after two loops over the bank have gathered
 * the counts and the places of each right answer. The tallies sit in ordered maps, so their
 * sections come out sorted by key, whatever the order of the bank. Cut answers and near-duplicates
 * are computed by other modules and only printed here. Nothing is judged or changed: the output is
 * the sole result.
 */
#include "BankReport.h"

#include <map>
#include <string>
#include <vector>

#include "CutAnswers.h"
#include "NearDuplicates.h"
#include "Utf8.h"

namespace bank {
namespace {

std::string FileAndLine(const std::filesystem::path& file, int line) {
  return file.filename().string() + ":" + std::to_string(line);
}

// Only names that were counted are in the map, so a level or topic without questions is left out,
// not shown as 0.
void WriteCounts(const std::map<std::string, int>& counts, std::ostream& out) {
  for (const auto& [name, count] : counts) out << "  " << name << ": " << count << "\n";
}

}  // namespace

void WriteReport(const Bank& bank, std::ostream& out) {
  std::map<std::string, int> perLevel;
  std::map<std::string, int> perTopic;
  std::map<std::string, int> perFile;
  // The comparable form of a right answer -> the answer as written first, and every place.
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> rightAnswers;
  const auto noteRight = [&](const std::string& answer, std::string place) {
    // Looking up a new form creates an empty entry; having no places yet marks it as new, so the
    // first spelling met is the one printed.
    auto& [written, places] = rightAnswers[ComparableForm(answer)];
    if (places.empty()) written = answer;
    places.push_back(std::move(place));
  };
  for (const Category& category : bank.categories)
    for (const BoardQuestion& q : category.questions) {
      ++perLevel["level " + std::to_string(q.level)];
      noteRight(q.a, FileAndLine(category.file, q.line));
    }
  for (const FinalQuestion& q : bank.finals) {
    ++perTopic[q.category];
    ++perFile[q.file.filename().string()];
    // Only the first of the comma-separated accepted answers counts: "Lwów,Lviv" is noted as
    // "Lwów". Without a comma, find gives npos and the whole answer is taken.
    noteRight(q.answer.substr(0, q.answer.find(',')), FileAndLine(q.file, q.line));
  }

  out << "board: " << bank.categories.size() << " categories\n";
  WriteCounts(perLevel, out);
  std::map<std::string, std::vector<std::string>> groups;
  // Categories without a group are skipped, or they would all be gathered under an empty name.
  for (const Category& category : bank.categories)
    if (!category.group.empty()) groups[category.group].push_back(category.name);
  out << " look-alike groups: " << groups.size() << "\n";
  for (const auto& [group, names] : groups) {
    out << "  " << group << ": " << names.size() << " (";
    for (std::size_t k = 0; k < names.size(); ++k) out << (k ? ", " : "") << names[k];
    out << ")\n";
  }
  out << "final: " << bank.finals.size() << " questions\n" << " per topic:\n";
  WriteCounts(perTopic, out);
  out << " per file:\n";
  WriteCounts(perFile, out);
  out << "right answers shared by several questions:\n";
  // The order is that of the comparable form, which may differ from the spelling shown.
  for (const auto& [form, entry] : rightAnswers) {
    const auto& [written, places] = entry;
    // An answer with a single place is not shared. Places are listed board first, then finals, as
    // they were noted.
    if (places.size() < 2) continue;
    out << "  " << written << ":";
    for (const auto& place : places) out << " " << place;
    out << "\n";
  }
  const Diagnostics cut = CutAloneFinals(bank);
  out << "finals whose answer is cut inside a word beside fewer than " << minCutDecoyWords
      << " decoy words cut the same way: " << cut.size() << " (at most " << maxCutAlonePercent
      << " % of the finals)\n";
  for (const Diagnostic& d : cut) out << "  " << FileAndLine(d.file, d.line) << "\n";
  out << "near-duplicate facts (questions of different files sharing rare words):\n";
  for (const NearDuplicate& pair : FindNearDuplicates(bank)) {
    out << "  " << pair.first << " " << pair.second << ":";
    for (const auto& word : pair.words) out << " " << word;
    out << "\n";
  }
}

}  // namespace bank
