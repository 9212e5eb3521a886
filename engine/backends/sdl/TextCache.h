#pragma once
// Rendered labels: one texture per line, white, so that colour and opacity are applied when
// drawn (fades and colour changes render nothing anew). Kept by text, font, size, box and
// scale; blocks that have not been drawn for a while are dropped.
#include <compare>
#include <map>
#include <string>
#include <vector>

#include "../common/FontCache.h"
#include "../common/SdlHandles.h"
#include "../common/TextLayout.h"

namespace engine::sdl {

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontCache& fonts) : renderer(renderer), fonts(fonts) {}

  struct Line {
    TexturePtr texture;
    int width = 0;
    int height = 0;
  };
  struct Block {
    TextLines layout;
    std::vector<Line> lines;
    long lastDrawn = 0;
  };
  const Block& Get(const TextBox& box);
  // Called once per drawn frame.
  void EndFrame();

 private:
  struct Key {
    std::string text;
    std::string font;
    int size, minSize, width, height, scaleMillis;
    bool wrap, ellipsis;
    auto operator<=>(const Key&) const = default;
  };
  Block Render(const TextBox& box);

  SDL_Renderer* renderer;
  FontCache& fonts;
  std::map<Key, Block> blocks;
  long frame = 0;
};

}  // namespace engine::sdl
