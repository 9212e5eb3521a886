#pragma once
// Picture textures by resource path: PNG files once, SVG files rasterised at the size they are
// drawn. A missing or unreadable picture gets the placeholder: a magenta and black checker.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "../common/SdlHandles.h"

namespace engine {
class Resources;
}

namespace engine::sdl {

class PictureCache {
 public:
  PictureCache(SDL_Renderer* renderer, const Resources& resources) : renderer(renderer), resources(resources) {}

  struct Picture {
    SDL_Texture* texture;
    bool placeholder;
  };
  Picture Get(const std::string& resourcePath, int pixelWidth, int pixelHeight);

 private:
  struct Source {
    std::optional<std::filesystem::path> file;
    bool vector = false;
    TexturePtr raster;  // PNG only; SVG rasters are kept by size
  };
  Source& Find(const std::string& resourcePath);
  SDL_Texture* Rasterise(const std::filesystem::path& svg, int pixelWidth, int pixelHeight);
  SDL_Texture* Placeholder();

  SDL_Renderer* renderer;
  const Resources& resources;
  std::map<std::string, Source, std::less<>> sources;
  std::map<std::tuple<std::string, int, int>, TexturePtr> vectorRasters;
  TexturePtr placeholder;
};

}  // namespace engine::sdl
