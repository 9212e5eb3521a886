/*
 * Finds finals whose first accepted answer can be spelled from the dealt tiles only by breaking a
 * word, while no leftover tile looks like a word fragment. Composition is tried first with tiles
 * held to word boundaries and then freely, and the free result is compared with the unused tiles.
 * The bank-wide check lists such finals and drops the list while their share is tolerated.
 */
#include "CutAnswers.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>
#include <string_view>

#include "AnswerSpelling.h"

namespace bank {
namespace {

// Where a tile may end in the answer with its blanks removed: at a blank or a hyphen, and at both
// ends.
std::vector<bool> WordBoundaries(std::string_view answer) {
  // Entry n stands for byte offset n of the answer without blanks. "AB C-D" becomes "ABC-D" with
  // cuts at 0, 2, 3, 4 and 5, since a hyphen allows one on both sides.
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
  bool continuesLower = false;
  bool continuesUpper = false;
  std::vector<bool> used(dealt.size(), false);
  std::size_t position = 0;
  for (const std::size_t t : *pieces) {
    used[t] = true;
    // Offset 0 is a boundary, so the first piece never counts. With "Kra" and "ków", offset 3 lies
    // inside the word and sets continuesLower; an unused lower-case tile then makes the result
    // false.
    if (!boundaries[position]) (StartsLowerCase(dealt[t]) ? continuesLower : continuesUpper) = true;
    position += dealt[t].size();
  }
  for (std::size_t t = 0; t < dealt.size(); ++t)
    if (!used[t] && (StartsLowerCase(dealt[t]) ? continuesLower : continuesUpper)) return false;
  return true;
}

Diagnostics CutAloneFinals(const Bank& bank) {
  Diagnostics found;
  for (const FinalQuestion& q : bank.finals)
    if (IsCutAlone(q))
      found.push_back({q.file, q.line,
                       "the answer alone is cut inside a word: no decoy tile continues a word like its pieces"});
  return found;
}

void CheckCutAnswers(const Bank& bank, Diagnostics& diagnostics) {
  Diagnostics found = CutAloneFinals(bank);
  // Multiplying avoids rounding: 2 of 100 finals pass (200 <= 200), 1 of 49 does not (100 > 98).
  if (found.size() * 100 <= bank.finals.size() * maxCutAlonePercent) return;
  const std::string summary = std::to_string(found.size()) + " of " + std::to_string(bank.finals.size()) +
                              " finals have their answer alone cut inside a word, at most " +
                              std::to_string(maxCutAlonePercent) + " % may";
  for (Diagnostic& d : found) d.message += " (" + summary + ")";
  diagnostics.insert(diagnostics.end(), found.begin(), found.end());
}

}  // namespace bank
