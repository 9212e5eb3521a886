#pragma once
// The text measurer of both backends: widths come from the real font files, so that labels
// are laid out the same in the window and headless.
#include "FontCache.h"
#include "engine/Element.h"

namespace engine {
class Resources;
}

namespace engine::sdl {

class TtfMeasurer : public TextMeasurer {
 public:
  explicit TtfMeasurer(FontCache& fonts) : fonts(fonts) {}
  // Font resource paths resolve through these from now on; before, a font path is a file.
  void SetResources(const Resources& value);
  float Width(const std::string& fontPath, int size, const std::string& text) override;

 private:
  FontCache& fonts;
  const Resources* resources = nullptr;
};

}  // namespace engine::sdl
