#pragma once
// Picture textures by resource path: PNG files read once, SVG files rasterised at the size they
// are drawn. A large SVG raster is made on a worker thread; until it is ready the picture is
// drawn from a small raster of it (or one of another size), so that neither the first frame
// nor a scene change waits for it. A missing or unreadable picture gets the placeholder: a
// magenta and black checker.
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "../common/SdlHandles.h"

namespace engine {
class Resources;
}

namespace engine::sdl {

class PictureCache {
 public:
  PictureCache(SDL_Renderer* renderer, const Resources& resources) : renderer(renderer), resources(resources) {}
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  struct Picture {
    SDL_Texture* texture;
    bool placeholder;
  };
  Picture Get(const std::string& resourcePath, int pixelWidth, int pixelHeight);
  // Waits for the rasters being made; the next Get() uses them.
  void FinishRasters();
  // Takes the rasters made since the last call; true when there were any.
  bool CollectFinished();
  // Whether a raster is being made (a stand-in is drawn in its place).
  bool InFlight() const;

 private:
  using Size = std::pair<int, int>;
  struct Raster {
    TexturePtr texture;
    bool standIn = false;  // a small one, dropped once a full one is ready
  };
  struct Source {
    std::optional<std::filesystem::path> file;
    bool vector = false;
    TexturePtr bitmap;                          // PNG
    std::map<Size, Raster> rasters;             // SVG, by size
    std::map<Size, std::future<SurfacePtr>> pending;
  };
  Source& Find(const std::string& resourcePath);
  SDL_Texture* VectorTexture(Source& source, Size size);
  SDL_Texture* Upload(Source& source, Size size, SurfacePtr surface, bool standIn);
  SDL_Texture* Placeholder();

  SDL_Renderer* renderer;
  const Resources& resources;
  std::map<std::string, Source, std::less<>> sources;
  TexturePtr placeholder;
};

}  // namespace engine::sdl
