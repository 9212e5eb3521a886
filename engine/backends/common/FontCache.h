#pragma once
// Open fonts by file and pixel size, shared by the text measurer and the window's text
// drawing. A file that cannot be opened is replaced by the fallback file (the default font).
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "SdlHandles.h"

namespace engine::sdl {

class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  void SetFallback(std::filesystem::path file) { fallback = std::move(file); }
  // Null only when neither the file nor the fallback opens.
  TTF_Font* Get(const std::filesystem::path& file, int pixelSize);

 private:
  bool ttfReady;
  std::filesystem::path fallback;
  std::map<std::pair<std::string, int>, FontPtr> fonts;
};

}  // namespace engine::sdl
