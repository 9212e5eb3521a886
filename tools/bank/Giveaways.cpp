#include "Giveaways.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Utf8.h"

namespace bank {
namespace {

constexpr std::size_t minDistinctiveLength = 4;
constexpr std::size_t minInflectedLength = 5;
constexpr std::size_t maxEnding = 2;
constexpr std::size_t maxEndings = 3;
constexpr std::size_t minLongShared = 7;

// Words of four letters or more that the bank's texts use about anything, in any of their forms.
constexpr std::string_view commonWords[] = {
    "polski", "wielki", "święty", "stary", "roku", "wieku", "przed", "przez", "każdy", "słowa", "jest", "oraz",
    "bardzo", "między", "około", "południowy", "północny", "wschodni", "zachodni", "pospolity", "zwyczajny",
    "plamisty", "czarny", "biały", "czerwony", "zielony", "studio", "tower",
};

struct Text {
  std::string_view text;
  int line = 0;
};

// The texts of a question that may give away another's answer: its question, help and decoys.
std::array<Text, 5> TextsOf(const BoardQuestion& q) {
  return {Text{q.question, q.line}, Text{q.help, q.helpLine}, Text{q.b, q.answerLines[1]},
          Text{q.c, q.answerLines[2]}, Text{q.d, q.answerLines[3]}};
}

bool Contains(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  return !run.empty() && std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

// One word in two inflected forms, as Polish endings go: "bauhaus" and "bauhausu", "majeranek"
// and "majeranku". Words that share a beginning of five letters and more, past which each has at
// most two letters of its own and both together at most three, unless the shared beginning has
// seven letters ("skoczek" and "skoczni" are two words); shorter words only when equal.
bool SameWord(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::size_t lengthA = CharacterCount(a);
  const std::size_t lengthB = CharacterCount(b);
  if (std::min(lengthA, lengthB) < minInflectedLength) return false;
  const auto endA = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first;
  // A shared beginning that ends inside a character ends before it.
  std::size_t sharedBytes = static_cast<std::size_t>(endA - a.begin());
  while (sharedBytes > 0 && sharedBytes < a.size() && (static_cast<unsigned char>(a[sharedBytes]) & 0xC0) == 0x80)
    --sharedBytes;
  const std::size_t shared = CharacterCount(a.substr(0, sharedBytes));
  const std::size_t endings = lengthA + lengthB - 2 * shared;
  return shared >= minInflectedLength && std::max(lengthA, lengthB) - shared <= maxEnding &&
         (endings <= maxEndings || shared >= minLongShared);
}

bool Holds(const std::vector<std::string>& words, std::string_view word) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return SameWord(w, word); });
}

// What tells a right answer from its decoys: its whole wording, and its last distinctive word
// that no decoy of its own shares: a surname rather than a first name ("Irena Sendlerowa" beside
// "Irena Szewińska" tells nothing), nor "cieśnina" in "Cieśnina Kaletańska" beside "Cieśnina
// Beringa".
struct AnswerMarks {
  std::vector<std::string> whole;
  std::string distinctive;

  // Nor does a word of the category's own name: "sklepu" in "Sklepy w PRL".
  AnswerMarks(const BoardQuestion& q, const std::vector<std::string>& categoryWords) : whole(FoldedWords(q.a)) {
    std::vector<std::string> shared = categoryWords;
    for (const std::string* decoy : {&q.b, &q.c, &q.d})
      for (auto& word : FoldedWords(*decoy)) shared.push_back(std::move(word));
    for (const auto& word : whole)
      if (IsDistinctive(word) && !Holds(shared, word)) distinctive = word;
  }

  // What of the answer the text holds: its whole wording, or else its distinctive word.
  std::string In(const std::vector<std::string>& textWords) const {
    if (Contains(textWords, whole)) {
      std::string wording;
      for (const auto& word : whole) wording += (wording.empty() ? "" : " ") + word;
      return wording;
    }
    if (!distinctive.empty() && Holds(textWords, distinctive)) return distinctive;
    return {};
  }
};

void CheckCategory(const Category& category, Diagnostics& diagnostics) {
  for (const BoardQuestion& asked : category.questions) {
    const AnswerMarks marks(asked, FoldedWords(category.name));
    const auto check = [&](const Text& text) {
      const std::string given = marks.In(FoldedWords(text.text));
      if (!given.empty())
        diagnostics.push_back({category.file, text.line,
                               "'" + given + "' gives away the answer '" + asked.a + "' of the question at line " +
                                   std::to_string(asked.line)});
    };
    check({asked.help, asked.helpLine});
    for (const BoardQuestion& other : category.questions)
      if (&other != &asked)
        for (const Text& text : TextsOf(other)) check(text);
  }
}

}  // namespace

bool IsDistinctive(std::string_view foldedWord) {
  return CharacterCount(foldedWord) >= minDistinctiveLength &&
         std::none_of(std::begin(commonWords), std::end(commonWords),
                      [&](std::string_view common) { return SameWord(common, foldedWord); });
}

void CheckGiveaways(const Bank& bank, Diagnostics& diagnostics) {
  for (const Category& category : bank.categories) CheckCategory(category, diagnostics);
}

}  // namespace bank
