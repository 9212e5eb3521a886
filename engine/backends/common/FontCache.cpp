#include "FontCache.h"

#include <algorithm>

#include "platform/Log.h"

namespace engine::sdl {

FontCache::FontCache() : ttfReady(TTF_Init() == 0) {
  if (!ttfReady) platform::LogError(std::string("fonts unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
  fonts.clear();  // every font closes before the library does
  if (ttfReady) TTF_Quit();
}

TTF_Font* FontCache::Get(const std::filesystem::path& file, int pixelSize) {
  if (!ttfReady) return nullptr;
  pixelSize = std::max(pixelSize, 1);
  auto key = std::make_pair(file.string(), pixelSize);
  if (auto found = fonts.find(key); found != fonts.end()) return found->second.get();
  FontPtr font(TTF_OpenFont(key.first.c_str(), pixelSize));
  if (!font && file != fallback) {
    platform::LogError("font cannot be opened, using the default font: " + key.first);
    font.reset(TTF_OpenFont(fallback.string().c_str(), pixelSize));
  }
  // A failure is kept too, so that it is neither retried nor logged again every frame.
  return fonts.emplace(std::move(key), std::move(font)).first->second.get();
}

}  // namespace engine::sdl
