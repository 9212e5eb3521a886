#pragma once
// Lines of a label in pixels: words wrapped within the label's width, the font shrunk from its
// size down to the smallest allowed one until the lines fit the label's box, and, where the
// label asks for it, lines still too wide cut to end in "…".
#include <filesystem>
#include <string>
#include <vector>

#include "FontCache.h"

namespace engine::sdl {

struct TextBox {
  std::string text;
  std::filesystem::path font;
  int size = 32;     // layout units
  int minSize = 32;  // layout units; at most size
  float width = 0;   // layout units
  float height = 0;
  bool wrap = true;
  float scale = 1;   // pixels per layout unit
  bool ellipsis = false;  // a line too wide at the smallest size is cut and ends in "…"
};

struct TextLines {
  int pixelSize = 0;
  int lineSkip = 0;  // pixels from one line's top to the next one's
  int lineHeight = 0;
  std::vector<std::string> lines;
  std::vector<int> widths;  // pixels, per line
  bool fits = false;        // false: even the smallest size overflows the box (before any cut)
  int Height() const { return lines.empty() ? 0 : lineSkip * (static_cast<int>(lines.size()) - 1) + lineHeight; }
};

// Null font (no font could be opened at all): no lines.
TextLines LayOutText(FontCache& fonts, const TextBox& box);

// Pixel width of one line at an open font.
int LineWidth(TTF_Font* font, const std::string& line);

}  // namespace engine::sdl
