#include "CutAnswers.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <string>
#include <string_view>

#include "AnswerSpelling.h"

namespace bank {
namespace {

// Where a tile may end in the answer with its blanks removed: at a blank or a hyphen, and at both
// ends.
std::vector<bool> WordBoundaries(std::string_view answer) {
  std::vector<bool> cuts(1, true);
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (answer[i] == ' ') {
      cuts.back() = true;
      continue;
    }
    cuts.push_back(answer[i] == '-' || i + 1 == answer.size());
    if (answer[i] == '-') cuts[cuts.size() - 2] = true;
  }
  return cuts;
}

bool StartsLowerCase(std::string_view text) {
  if (text.empty()) return false;
  UChar32 c = 0;
  int32_t i = 0;
  U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
  return u_islower(c);
}

}  // namespace

bool IsCutAlone(const FinalQuestion& question) {
  const std::string answer = CommaPieces(question.answer).front();
  const std::string target = WithoutBlanks(answer);
  std::vector<std::string> dealt;
  for (const std::string& tile : CommaPieces(question.tiles))
    if (dealt.size() < dealtTileCount) dealt.push_back(WithoutBlanks(tile));
  const std::vector<bool> boundaries = WordBoundaries(answer);
  if (Composition(target, dealt, boundaries)) return false;
  const auto pieces = Composition(target, dealt);
  if (!pieces) return false;  // an unspellable answer is refused where the final is read
  // Letter cases by index: 0 not lower case, 1 lower case.
  std::array<bool, 2> startsWord{};
  std::array<bool, 2> continuesWord{};
  std::vector<bool> used(dealt.size(), false);
  std::size_t position = 0;
  for (const std::size_t t : *pieces) {
    used[t] = true;
    auto& cases = boundaries[position] ? startsWord : continuesWord;
    cases[StartsLowerCase(dealt[t]) ? 1 : 0] = true;
    position += dealt[t].size();
  }
  std::array<bool, 2> telling{};
  for (std::size_t k = 0; k < telling.size(); ++k) telling[k] = continuesWord[k] && !startsWord[k];
  if (!telling[0] && !telling[1]) return false;  // its pieces look like the start of any word
  const auto continues = [&](std::size_t t) { return !used[t] && telling[StartsLowerCase(dealt[t]) ? 1 : 0]; };
  std::size_t decoyWords = 0;
  for (std::size_t t = 0; t < dealt.size();) {
    std::size_t next = t + 1;
    while (next < dealt.size() && continues(next)) ++next;
    if (!used[t] && !continues(t) && next > t + 1) ++decoyWords;
    t = next;
  }
  return decoyWords < minCutDecoyWords;
}

Diagnostics CutAloneFinals(const Bank& bank) {
  Diagnostics found;
  for (const FinalQuestion& q : bank.finals)
    if (IsCutAlone(q))
      found.push_back({q.file, q.line,
                       "the answer is cut inside a word beside fewer than " + std::to_string(minCutDecoyWords) +
                           " decoy words cut the same way"});
  return found;
}

void CheckCutAnswers(const Bank& bank, Diagnostics& diagnostics) {
  Diagnostics found = CutAloneFinals(bank);
  if (found.size() * 100 <= bank.finals.size() * maxCutAlonePercent) return;
  const std::string summary = std::to_string(found.size()) + " of " + std::to_string(bank.finals.size()) +
                              " finals have their answer stand out cut, at most " +
                              std::to_string(maxCutAlonePercent) + " % may";
  for (Diagnostic& d : found) d.message += " (" + summary + ")";
  diagnostics.insert(diagnostics.end(), found.begin(), found.end());
}

}  // namespace bank
