/*
 * Searches for a way to lay whole tiles end to end so that they form a target text. Both searches
 * walk the target from the left, trying each unused tile that matches at the current position and
 * backtracking when the rest cannot be completed. Speller returns the tile indices, VariantFinder
 * a text that matches only when case is ignored. Positions and lengths count bytes, so the target,
 * the tiles and the cut flags must agree on that unit.
 */
#include "AnswerSpelling.h"

#include <cstdint>

#include "Utf8.h"

namespace bank {
namespace {

// Depth-first over the target's positions; a (position, used tiles) state that failed once is
// never tried again, which keeps twelve tiles cheap. A tile may end only where `cuts` allows.
class Speller {
 public:
  // One flag per state: a target of 20 bytes and 12 tiles take 21 << 12 = 86016 flags, so each
  // further tile doubles the table.
  Speller(std::string_view target, const std::vector<std::string>& tiles, const std::vector<bool>& cuts)
      : target(target), tiles(tiles), cuts(cuts), failed((target.size() + 1) << tiles.size(), false) {}

  // An empty target succeeds at once with an empty path.
  std::optional<std::vector<std::size_t>> Find() {
    if (From(0, 0)) return path;
    return std::nullopt;
  }

 private:
  bool From(std::size_t position, std::uint32_t used) {
    if (position == target.size()) return true;
    // The low bits hold the used tiles, the rest the position: with 3 tiles, position 2 and tiles
    // 0 and 2 used give 2 * 8 + 5 = 21.
    const std::size_t state = (position << tiles.size()) | used;
    if (failed[state]) return false;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      const std::string& tile = tiles[t];
      // An empty tile would add an index without advancing. A tile longer than what is left
      // compares unequal, so `end` never passes the target's length.
      if ((used & (1u << t)) || tile.empty() || target.compare(position, tile.size(), tile) != 0) continue;
      const std::size_t end = position + tile.size();
      if (!cuts.empty() && !cuts[end]) continue;
      path.push_back(t);
      if (From(end, used | (1u << t))) return true;
      path.pop_back();
    }
    failed[state] = true;
    return false;
  }

  std::string_view target;
  const std::vector<std::string>& tiles;
  const std::vector<bool>& cuts;
  std::vector<bool> failed;
  std::vector<std::size_t> path;
};

// Depth-first over the folded target, as Speller, remembering whether the tiles chosen so far
// also spell the exact target's beginning; a composition that ends inexact is a case variant.
class VariantFinder {
 public:
  VariantFinder(std::string_view target, const std::vector<std::string>& tiles)
      : target(target), folded(FoldCase(target)), tiles(tiles) {
    for (const auto& tile : tiles) foldedTiles.push_back(FoldCase(tile));
    failed.assign(((folded.size() + 1) << tiles.size()) * 2, false);
  }

  std::optional<std::string> Find() {
    if (From(0, 0, 0, true)) return variant;
    return std::nullopt;
  }

 private:
  bool From(std::size_t position, std::uint32_t used, std::size_t exactPosition, bool exact) {
    // Reaching the end while still exact means the target itself was spelled, which is no variant,
    // so the search goes on. For "Ab" with tiles "A", "b", "B", A+b is refused and A+B returned.
    if (position == folded.size()) return !exact || exactPosition != target.size();
    const std::size_t state = (((position << tiles.size()) | used) << 1) | (exact ? 1 : 0);
    if (failed[state]) return false;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      const std::string& tile = foldedTiles[t];
      if ((used & (1u << t)) || tile.empty() || folded.compare(position, tile.size(), tile) != 0) continue;
      // Once exactness is lost the comparison is skipped, as exactPosition may then lie beyond the
      // target, where compare would throw.
      const bool stillExact = exact && target.compare(exactPosition, tiles[t].size(), tiles[t]) == 0;
      variant += tiles[t];
      if (From(position + tile.size(), used | (1u << t), exactPosition + tiles[t].size(), stillExact)) return true;
      variant.resize(variant.size() - tiles[t].size());
    }
    failed[state] = true;
    return false;
  }

  std::string_view target;
  std::string folded;
  const std::vector<std::string>& tiles;
  std::vector<std::string> foldedTiles;
  std::vector<bool> failed;
  std::string variant;
};

}  // namespace

std::vector<std::string> CommaPieces(std::string_view list) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    // Without a further comma the count is huge and substr stops at the end. Empty pieces are
    // kept: "a,,b" gives three, an empty list one.
    pieces.emplace_back(list.substr(start, comma - start));
    if (comma == std::string_view::npos) return pieces;
    start = comma + 1;
  }
}

std::string WithoutBlanks(std::string_view text) {
  std::string result;
  for (char c : text)
    if (c != ' ') result += c;
  return result;
}

bool IsSpellable(std::string_view target, const std::vector<std::string>& tiles) {
  return Composition(target, tiles).has_value();
}

std::optional<std::vector<std::size_t>> Composition(std::string_view target, const std::vector<std::string>& tiles,
                                                    const std::vector<bool>& cuts) {
  // The searcher lives only within this expression, so its references to the tiles and to a
  // defaulted `cuts` stay valid.
  return Speller(target, tiles, cuts).Find();
}

std::optional<std::string> CaseVariant(std::string_view target, const std::vector<std::string>& tiles) {
  return VariantFinder(target, tiles).Find();
}

}  // namespace bank
