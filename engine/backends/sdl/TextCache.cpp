/*
 * A lookup renders a block only when its key is new and stamps it with the current frame number;
 * EndFrame advances that number and sweeps out blocks with old stamps.
 */
#include "TextCache.h"

#include <cmath>

namespace engine::sdl {
namespace {

// Frames a block may go undrawn before it is dropped (a running countdown makes a new text
// every second).
constexpr long kKeepFrames = 120;

// Whole thousandths give keys an exact order: 1.0004 and 1.0 both become 1000 and share a block.
int Millis(float value) { return static_cast<int>(std::lround(value * 1000)); }

}  // namespace

const TextCache::Block& TextCache::Get(const TextBox& box) {
  Key key{box.text, box.font.string(), box.size, box.minSize, Millis(box.width), Millis(box.height),
          Millis(box.scale), box.wrap, box.ellipsis};
  auto found = blocks.find(key);
  if (found == blocks.end()) found = blocks.emplace(std::move(key), Render(box)).first;
  found->second.lastDrawn = frame;
  // The reference holds until EndFrame erases the block; later insertions into the map don't move
  // it.
  return found->second;
}

TextCache::Block TextCache::Render(const TextBox& box) {
  Block block;
  block.layout = LayOutText(fonts, box);
  TTF_Font* font = fonts.Get(box.font, block.layout.pixelSize);
  for (const std::string& text : block.layout.lines) {
    Line line;
    // An empty or failed line still gets an entry without texture, keeping indexes in step with
    // layout.lines.
    if (font && !text.empty()) {
      SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
      if (surface) {
        line.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
        line.width = surface->w;
        line.height = surface->h;
      }
    }
    block.lines.push_back(std::move(line));
  }
  return block;
}

void TextCache::EndFrame() {
  ++frame;
  if (frame % kKeepFrames != 0) return;
  // A block last drawn in frame 120 survives the sweep at 240 (difference 120) and goes at 360.
  std::erase_if(blocks, [this](const auto& entry) { return frame - entry.second.lastDrawn > kKeepFrames; });
}

}  // namespace engine::sdl
