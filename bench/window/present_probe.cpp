// Loaded into a measured program (LD_PRELOAD): every frame it shows on screen writes one byte to
// the file descriptor named by PRESENT_PROBE_FD, so that the bench sees the first frame and
// counts the frames, without a line of the program itself changed.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static const int fd = [] {
    const char* named = std::getenv("PRESENT_PROBE_FD");
    return named ? std::atoi(named) : -1;
  }();
  next(renderer);
  const char shown = 1;
  if (fd >= 0 && write(fd, &shown, 1) != 1) {
    // The bench has gone; the program goes on.
  }
}
