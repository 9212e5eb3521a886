/*
 * Looks for questions in different files that may ask the same fact, judged by the uncommon words
 * they share. Each question is reduced to its set of long words, an index from word to questions
 * is built, and each rare word then adds itself to the pairs it joins.
 */
#include "NearDuplicates.h"

#include <map>
#include <set>
#include <utility>

#include "Utf8.h"

namespace bank {
namespace {

constexpr std::size_t minRareLength = 5;
constexpr std::size_t maxRareQuestions = 3;
constexpr std::size_t minSharedWords = 2;

struct Asked {
  std::filesystem::path file;
  int line = 0;
  std::set<std::string> words;  // of five letters and more
};

std::set<std::string> LongWords(const std::string& text) {
  // A set, so a question enters the index once per word however often it uses it; the rarity count
  // depends on that.
  std::set<std::string> words;
  for (auto& word : FoldedWords(text))
    if (CharacterCount(word) >= minRareLength) words.insert(std::move(word));
  return words;
}

// Every question with what it says: a board question with its help and right answer, a final
// with its displayed answer.
std::vector<Asked> AllAsked(const Bank& bank) {
  std::vector<Asked> asked;
  for (const Category& category : bank.categories)
    for (const BoardQuestion& q : category.questions)
      asked.push_back({category.file, q.line, LongWords(q.question + " " + q.help + " " + q.a)});
  for (const FinalQuestion& q : bank.finals)
    asked.push_back({q.file, q.line, LongWords(q.question + " " + q.answer.substr(0, q.answer.find(',')))});
  return asked;
}

std::string WhereAsked(const Asked& asked) {
  return asked.file.parent_path().filename().string() + "/" + asked.file.filename().string() + ":" +
         std::to_string(asked.line);
}

}  // namespace

std::vector<NearDuplicate> FindNearDuplicates(const Bank& bank) {
  const std::vector<Asked> asked = AllAsked(bank);
  std::map<std::string, std::vector<std::size_t>> askedWith;
  // Indices are appended in ascending order, so the first of a pair is the earlier question.
  for (std::size_t k = 0; k < asked.size(); ++k)
    for (const auto& word : asked[k].words) askedWith[word].push_back(k);
  // Pair -> its shared rare words, and whether one of them is theirs alone.
  std::map<std::pair<std::size_t, std::size_t>, std::pair<std::vector<std::string>, bool>> shared;
  for (const auto& [word, where] : askedWith) {
    if (where.size() < 2 || where.size() > maxRareQuestions) continue;
    for (std::size_t i = 0; i < where.size(); ++i)
      for (std::size_t j = i + 1; j < where.size(); ++j) {
        if (asked[where[i]].file == asked[where[j]].file) continue;
        // A new pair starts with no words and false. If 0 and 4 alone share one word and 0, 4 and
        // 9 another, all in different files, (0, 4) has two words and the flag and is reported;
        // (0, 9) and (4, 9) have one word each and are not.
        auto& [words, alone] = shared[{where[i], where[j]}];
        words.push_back(word);
        alone = alone || where.size() == 2;
      }
  }
  std::vector<NearDuplicate> found;
  for (const auto& [pair, entry] : shared)
    if (entry.first.size() >= minSharedWords && entry.second)
      found.push_back({WhereAsked(asked[pair.first]), WhereAsked(asked[pair.second]), entry.first});
  return found;
}

}  // namespace bank
