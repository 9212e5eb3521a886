/*
 * Turns each well-formed block into one final question. Blocks are independent here: a faulty one
 * is reported and skipped, and the next is still read. Within a block the texts and the
 * comma-separated lists are checked first, and only if they hold are the answers tried against the
 * tiles. The question keeps both lists as unsplit text, with the number of tiles beside them.
 */
#include "FinalFile.h"

#include "BlockShape.h"
#include "AnswerSpelling.h"
#include "Utf8.h"

namespace bank {
namespace {

// Splits a comma-separated list, reporting pieces that are empty (a stray comma), hold a
// question mark or are too long. `what` names a piece in messages ("answer", "tile").
std::vector<std::string> ReadPieces(const SourceFile& file, const Entry& entry, std::string_view what,
                                    std::size_t maxCharacters, Diagnostics& diagnostics) {
  std::vector<std::string> pieces;
  // No pieces come back, so for an empty tile list the caller also reports 0 tiles.
  if (entry.value.empty()) {
    diagnostics.push_back({file.path, entry.line, "'" + entry.key + ":' is empty"});
    return pieces;
  }
  std::string_view rest = entry.value;
  // Each round takes the text before the next comma: 'a,b,' gives 'a', 'b' and an empty third
  // piece, which is reported. Blanks around a piece are kept, and only the first problem of a
  // piece is reported.
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string piece(rest.substr(0, comma));
    const std::string label = std::string(what) + " " + std::to_string(pieces.size() + 1);
    if (piece.empty())
      diagnostics.push_back({file.path, entry.line, label + " is empty (a stray comma?)"});
    else if (piece.find('?') != std::string::npos)
      diagnostics.push_back({file.path, entry.line, label + " '" + piece + "' holds a question mark"});
    else if (const std::size_t length = CharacterCount(piece); length > maxCharacters)
      diagnostics.push_back({file.path, entry.line,
                             label + " '" + piece + "' has " + std::to_string(length) + " characters, at most " +
                                 std::to_string(maxCharacters) + " allowed"});
    // A faulty piece is kept too, so that later labels and the tile count still match the list.
    pieces.push_back(piece);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return pieces;
}

// Every accepted answer must be composable: one that is not could never be matched. Nor may the
// tiles compose it in another letter case, a trap the player cannot see.
void CheckSpelling(const SourceFile& file, const Entry& tilesEntry, const std::vector<std::string>& answers,
                   const std::vector<std::string>& tiles, Diagnostics& diagnostics) {
  std::vector<std::string> dealt;
  // Only the first twelve tiles count: with 15 in the list, the last three cannot help to spell an
  // answer.
  for (std::size_t t = 0; t < tiles.size() && t < dealtTileCount; ++t) dealt.push_back(WithoutBlanks(tiles[t]));
  for (const std::string& answer : answers) {
    const std::string target = WithoutBlanks(answer);
    if (!IsSpellable(target, dealt))
      diagnostics.push_back({file.path, tilesEntry.line,
                             "the answer '" + answer + "' cannot be spelled from the first " +
                                 std::to_string(dealtTileCount) + " tiles, each used once"});
    else if (const auto variant = CaseVariant(target, dealt))
      diagnostics.push_back({file.path, tilesEntry.line,
                             "the tiles also spell '" + *variant + "', which differs from the answer '" + answer +
                                 "' only in letter case and would be judged wrong"});
  }
}

}  // namespace

std::vector<FinalQuestion> ParseFinalFile(const SourceFile& file, Diagnostics& diagnostics) {
  std::vector<FinalQuestion> questions;
  if (file.blocks.empty()) diagnostics.push_back({file.path, 1, "no final questions"});
  for (const Block& block : file.blocks) {
    if (block.damaged || !HasKeys(file, block, {"category", "question", "answer", "tiles"}, diagnostics)) continue;
    // Counted per block, so faults of earlier blocks do not drop this one.
    const std::size_t faultsBefore = diagnostics.size();
    const auto& e = block.entries;
    CheckText(file, e[0], maxFinalCategory, diagnostics);
    CheckText(file, e[1], maxFinalQuestion, diagnostics);
    const auto answers = ReadPieces(file, e[2], "answer", maxFinalAnswer, diagnostics);
    const auto tiles = ReadPieces(file, e[3], "tile", maxTile, diagnostics);
    if (tiles.size() < dealtTileCount)
      diagnostics.push_back({file.path, e[3].line,
                             std::to_string(tiles.size()) + " tiles, at least " + std::to_string(dealtTileCount) +
                                 " needed"});
    // Spelling is tried only on lists that passed; a missing or empty tile could otherwise cause
    // further faults about the same mistake.
    if (diagnostics.size() != faultsBefore) continue;
    CheckSpelling(file, e[3], answers, tiles, diagnostics);
    if (diagnostics.size() != faultsBefore) continue;
    // The size equals the commas in e[3] plus one, which is what VerifyFinals later expects of
    // TilesCount.
    questions.push_back(
        {e[0].value, e[1].value, e[2].value, e[3].value, static_cast<int>(tiles.size()), file.path, e[1].line});
  }
  return questions;
}

}  // namespace bank
