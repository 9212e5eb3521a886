#pragma once
// Owning handles for SDL objects: each frees its object with the library's own call.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace engine::sdl {

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* object) const {
    if (object) Free(object);
  }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, Deleter<SDL_Surface, SDL_FreeSurface>>;
using TexturePtr = std::unique_ptr<SDL_Texture, Deleter<SDL_Texture, SDL_DestroyTexture>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, Deleter<SDL_Renderer, SDL_DestroyRenderer>>;
using WindowPtr = std::unique_ptr<SDL_Window, Deleter<SDL_Window, SDL_DestroyWindow>>;
using FontPtr = std::unique_ptr<TTF_Font, Deleter<TTF_Font, TTF_CloseFont>>;

// One use of an SDL subsystem: initialised on construction, released on destruction.
class Subsystem {
 public:
  explicit Subsystem(Uint32 flags) : flags(flags), ok(SDL_InitSubSystem(flags) == 0) {}
  ~Subsystem() {
    if (ok) SDL_QuitSubSystem(flags);
  }
  Subsystem(const Subsystem&) = delete;
  Subsystem& operator=(const Subsystem&) = delete;
  bool Ok() const { return ok; }

 private:
  Uint32 flags;
  bool ok;
};

}  // namespace engine::sdl
