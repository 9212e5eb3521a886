#include "PictureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>

#include "engine/Resources.h"
#include "platform/Log.h"

namespace engine::sdl {

PictureCache::Picture PictureCache::Get(const std::string& resourcePath, int pixelWidth, int pixelHeight) {
  Source& source = Find(resourcePath);
  SDL_Texture* texture = nullptr;
  if (source.file && source.vector)
    texture = Rasterise(*source.file, std::max(pixelWidth, 1), std::max(pixelHeight, 1));
  else
    texture = source.raster.get();
  if (texture) return {texture, false};
  return {Placeholder(), true};
}

PictureCache::Source& PictureCache::Find(const std::string& resourcePath) {
  if (auto found = sources.find(resourcePath); found != sources.end()) return found->second;
  Source source;
  source.file = resources.Picture(resourcePath);
  if (source.file) {
    source.vector = source.file->extension() == ".svg";
    if (!source.vector) {
      source.raster.reset(IMG_LoadTexture(renderer, source.file->string().c_str()));
      if (source.raster)
        SDL_SetTextureBlendMode(source.raster.get(), SDL_BLENDMODE_BLEND);
      else
        platform::LogError("picture cannot be read: " + source.file->string() + ": " + IMG_GetError());
    }
  }
  return sources.emplace(resourcePath, std::move(source)).first->second;
}

SDL_Texture* PictureCache::Rasterise(const std::filesystem::path& svg, int pixelWidth, int pixelHeight) {
  auto key = std::make_tuple(svg.string(), pixelWidth, pixelHeight);
  if (auto found = vectorRasters.find(key); found != vectorRasters.end()) return found->second.get();
  SurfacePtr surface;
  if (SDL_RWops* file = SDL_RWFromFile(svg.string().c_str(), "rb")) {
    surface.reset(IMG_LoadSizedSVG_RW(file, pixelWidth, pixelHeight));
    SDL_RWclose(file);
  }
  TexturePtr texture(surface ? SDL_CreateTextureFromSurface(renderer, surface.get()) : nullptr);
  if (texture)
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  else
    platform::LogError("picture cannot be read: " + svg.string());
  return vectorRasters.emplace(std::move(key), std::move(texture)).first->second.get();
}

SDL_Texture* PictureCache::Placeholder() {
  if (placeholder) return placeholder.get();
  constexpr int kCells = 8;
  std::array<Uint32, kCells * kCells> pixels{};
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x) pixels[y * kCells + x] = (x + y) % 2 ? 0xFF000000u : 0xFFFF00FFu;
  placeholder.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kCells, kCells));
  if (placeholder) {
    SDL_UpdateTexture(placeholder.get(), nullptr, pixels.data(), kCells * sizeof(Uint32));
    SDL_SetTextureScaleMode(placeholder.get(), SDL_ScaleModeNearest);  // sharp cells
    SDL_SetTextureBlendMode(placeholder.get(), SDL_BLENDMODE_BLEND);
  }
  return placeholder.get();
}

}  // namespace engine::sdl
