/*
 * Reports each question whose text or whole answer set already occurred in the bank. Texts become
 * normalized keys in two maps that remember the first place of each key. One finder takes the
 * board questions and then the finals, so a repeat across the two kinds is reported at the final.
 */
#include "Repeats.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "AnswerSpelling.h"
#include "Utf8.h"

namespace bank {
namespace {

struct SourcePlace {
  std::filesystem::path file;
  int line = 0;

  std::string Text() const { return file.filename().string() + ":" + std::to_string(line); }
};

// The answers as one key, whatever their order.
std::string AnswerSetKey(std::vector<std::string> answers) {
  for (auto& answer : answers) answer = ComparableForm(answer);
  // Sorting must come before unique, which removes only neighbouring equals.
  std::sort(answers.begin(), answers.end());
  answers.erase(std::unique(answers.begin(), answers.end()), answers.end());
  // The separator after each answer keeps {"ab", "c"} and {"a", "bc"} apart.
  std::string key;
  for (const auto& answer : answers) key += answer + '\x1F';
  return key;
}

class RepeatFinder {
 public:
  explicit RepeatFinder(Diagnostics& diagnostics) : diagnostics(diagnostics) {}

  void Add(const SourcePlace& place, const std::string& question, std::vector<std::string> answers) {
    // emplace keeps the existing entry, so a third occurrence also points to the first. The two
    // tests are independent, and one question can be reported by both.
    if (const auto [first, isNew] = questions.emplace(ComparableForm(question), place); !isNew)
      diagnostics.push_back({place.file, place.line, "the question repeats the one at " + first->second.Text()});
    if (const auto [first, isNew] = answerSets.emplace(AnswerSetKey(std::move(answers)), place); !isNew)
      diagnostics.push_back({place.file, place.line, "the answers repeat those at " + first->second.Text()});
  }

 private:
  Diagnostics& diagnostics;
  std::map<std::string, SourcePlace> questions;
  std::map<std::string, SourcePlace> answerSets;
};

}  // namespace

void CheckRepeats(const Bank& bank, Diagnostics& diagnostics) {
  RepeatFinder finder(diagnostics);
  for (const Category& category : bank.categories)
    for (const BoardQuestion& q : category.questions)
      finder.Add({category.file, q.line}, q.question, {q.a, q.b, q.c, q.d});
  for (const FinalQuestion& q : bank.finals) finder.Add({q.file, q.line}, q.question, CommaPieces(q.answer));
}

}  // namespace bank
