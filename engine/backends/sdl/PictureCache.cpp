// Sections: pictures by path; SVG rasters, at once or on a worker, and collecting them; the
// placeholder.
#include "PictureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "engine/Resources.h"
#include "platform/Log.h"

namespace engine::sdl {
namespace {

// Rasters up to this many pixels are made at once (a few milliseconds); larger ones on a
// worker, with a stand-in of this many pixels meanwhile.
constexpr double kQuickPixels = 256 * 256;

// Returns null when the file cannot be opened or rendered. It makes a surface and leaves the
// renderer alone, so it can run on a worker; the texture is made later in Upload.
SurfacePtr Rasterise(const std::filesystem::path& svg, int width, int height) {
  SurfacePtr surface;
  if (SDL_RWops* file = SDL_RWFromFile(svg.string().c_str(), "rb")) {
    surface.reset(IMG_LoadSizedSVG_RW(file, width, height));
    // The SVG loader leaves the stream open, so it is closed here whether or not loading worked.
    SDL_RWclose(file);
  }
  return surface;
}

bool Ready(const std::future<SurfacePtr>& raster) {
  // A wait of zero seconds only polls. The future must still hold its result, so callers erase it
  // once they have called get().
  return raster.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

PictureCache::~PictureCache() { FinishRasters(); }

// ---- pictures by path

PictureCache::Picture PictureCache::Get(const std::string& resourcePath, int pixelWidth, int pixelHeight) {
  Source& source = Find(resourcePath);
  SDL_Texture* texture = nullptr;
  if (source.file && source.vector)
    texture = VectorTexture(source, {std::max(pixelWidth, 1), std::max(pixelHeight, 1)});
  else
    texture = source.bitmap.get();
  // A null texture stands for a missing file as well as a failed read or raster; the flag lets the
  // painter leave the placeholder untinted.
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
      source.bitmap.reset(IMG_LoadTexture(renderer, source.file->string().c_str()));
      if (source.bitmap)
        SDL_SetTextureBlendMode(source.bitmap.get(), SDL_BLENDMODE_BLEND);
      else
        platform::LogError("picture cannot be read: " + source.file->string() + ": " + IMG_GetError());
    }
  }
  // Missing files and failed reads are stored too, so each path is looked up and logged once.
  // References to map entries stay valid when others are added.
  return sources.emplace(resourcePath, std::move(source)).first->second;
}

// ---- SVG rasters

SDL_Texture* PictureCache::VectorTexture(Source& source, Size size) {
  // A stored failure is found here as well and returns null, which leads to the placeholder.
  if (auto done = source.rasters.find(size); done != source.rasters.end()) return done->second.texture.get();
  if (auto waiting = source.pending.find(size); waiting != source.pending.end() && Ready(waiting->second)) {
    SurfacePtr surface = waiting->second.get();
    source.pending.erase(waiting);
    return Upload(source, size, std::move(surface), false);
  }
  // Multiplied as doubles, so that large sizes cannot overflow an int. 256 by 256 is still made at
  // once; 257 by 256 goes to a worker.
  const double pixels = static_cast<double>(size.first) * size.second;
  if (pixels <= kQuickPixels) return Upload(source, size, Rasterise(*source.file, size.first, size.second), false);

  // One job per size, however many frames ask for it. The worker gets its own copy of the path and
  // shares nothing with the source.
  if (!source.pending.contains(size))
    source.pending.emplace(size, std::async(std::launch::async, Rasterise, *source.file, size.first, size.second));
  // Meanwhile: the raster of the nearest width, else a small one made now.
  SDL_Texture* nearest = nullptr;
  int nearestGap = 0;
  for (const auto& [other, raster] : source.rasters) {
    const int gap = std::abs(other.first - size.first);
    if (raster.texture && (!nearest || gap < nearestGap)) nearest = raster.texture.get(), nearestGap = gap;
  }
  // If the only rasters are failures, null is returned rather than trying yet another small one.
  if (nearest || !source.rasters.empty()) return nearest;
  // The root spreads the reduction over both sides and keeps the aspect: 1024 by 1024 has 16 times
  // the quick limit, so each side shrinks to a quarter, 256.
  const double shrink = std::sqrt(kQuickPixels / pixels);
  const Size small{std::max(1, static_cast<int>(size.first * shrink)), std::max(1, static_cast<int>(size.second * shrink))};
  return Upload(source, small, Rasterise(*source.file, small.first, small.second), true);
}

SDL_Texture* PictureCache::Upload(Source& source, Size size, SurfacePtr surface, bool standIn) {
  TexturePtr texture(surface ? SDL_CreateTextureFromSurface(renderer, surface.get()) : nullptr);
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    if (!standIn) std::erase_if(source.rasters, [](const auto& entry) { return entry.second.standIn; });
  } else {
    // Kept as a failure too, so that it is neither retried nor logged again every frame.
    platform::LogError("picture cannot be read: " + source.file->string());
  }
  return source.rasters.insert_or_assign(size, Raster{std::move(texture), standIn}).first->second.texture.get();
}

void PictureCache::FinishRasters() {
  for (auto& [path, source] : sources)
    for (auto& [size, raster] : source.pending) raster.wait();
}

bool PictureCache::CollectFinished() {
  bool collected = false;
  for (auto& [path, source] : sources) {
    for (auto waiting = source.pending.begin(); waiting != source.pending.end();) {
      if (!Ready(waiting->second)) {
        ++waiting;
        continue;
      }
      Upload(source, waiting->first, waiting->second.get(), false);
      // get() has emptied the future, so the entry must go before it is polled again; erase
      // returns the next one to visit.
      waiting = source.pending.erase(waiting);
      collected = true;
    }
  }
  return collected;
}

bool PictureCache::InFlight() const {
  // Finished rasters count too until they are collected.
  return std::any_of(sources.begin(), sources.end(), [](const auto& entry) { return !entry.second.pending.empty(); });
}

// ---- the placeholder

SDL_Texture* PictureCache::Placeholder() {
  // Made on first need. If creation fails, null is returned and the next call tries again.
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
