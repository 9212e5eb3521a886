#pragma once
// The final round's tiles that spell an answer: the tiles are pieces of any size (words,
// syllables, letters), so the order is found by a search over the unused tiles whose text,
// blanks left out, continues the answer.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tile_spelling {

inline std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// Indexes of tiles in the order that spells the answer, or none when no order does.
inline std::optional<std::vector<int>> TilesSpelling(const std::vector<std::string>& tiles, const std::string& answer) {
  const std::string target = WithoutBlanks(answer);
  std::vector<int> order;
  std::vector<bool> used(tiles.size());
  auto search = [&](auto& self, std::size_t at) -> bool {
    if (at == target.size()) return true;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const std::string piece = WithoutBlanks(tiles[i]);
      if (used[i] || piece.empty() || target.compare(at, piece.size(), piece) != 0) continue;
      used[i] = true;
      order.push_back(static_cast<int>(i));
      if (self(self, at + piece.size())) return true;
      used[i] = false;
      order.pop_back();
    }
    return false;
  };
  if (!search(search, 0)) return std::nullopt;
  return order;
}

}  // namespace tile_spelling
