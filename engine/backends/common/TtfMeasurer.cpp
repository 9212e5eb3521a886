/*
 * Measures label text with the fonts of a shared cache. The resources are kept by pointer, so they
 * have to stay alive while widths are measured.
 */
#include "TtfMeasurer.h"

#include "TextLayout.h"
#include "engine/Resources.h"

namespace engine::sdl {

void TtfMeasurer::SetResources(const Resources& value) {
  resources = &value;
  fonts.SetFallback(value.DefaultFont());
}

float TtfMeasurer::Width(const std::string& fontPath, int size, const std::string& text) {
  std::filesystem::path file = resources ? resources->Font(fontPath) : std::filesystem::path(fontPath);
  TTF_Font* font = fonts.Get(file, size);
  return font ? static_cast<float>(LineWidth(font, text)) : 0.0f;
}

}  // namespace engine::sdl
