#include "TileSpelling.h"

#include <cstdint>

namespace bank {
namespace {

// Depth-first over the target's positions; a (position, used tiles) state that failed once is
// never tried again, which keeps twelve tiles cheap.
class Speller {
 public:
  Speller(std::string_view target, const std::vector<std::string>& tiles)
      : target(target), tiles(tiles), failed((target.size() + 1) << tiles.size(), false) {}

  bool From(std::size_t position, std::uint32_t used) {
    if (position == target.size()) return true;
    const std::size_t state = (position << tiles.size()) | used;
    if (failed[state]) return false;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      const std::string& tile = tiles[t];
      if ((used & (1u << t)) || tile.empty() || target.compare(position, tile.size(), tile) != 0) continue;
      if (From(position + tile.size(), used | (1u << t))) return true;
    }
    failed[state] = true;
    return false;
  }

 private:
  std::string_view target;
  const std::vector<std::string>& tiles;
  std::vector<bool> failed;
};

}  // namespace

std::string WithoutBlanks(std::string_view text) {
  std::string result;
  for (char c : text)
    if (c != ' ') result += c;
  return result;
}

bool IsSpellable(std::string_view target, const std::vector<std::string>& tiles) {
  return Speller(target, tiles).From(0, 0);
}

}  // namespace bank
