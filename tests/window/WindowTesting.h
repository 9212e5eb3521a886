#pragma once
// What the window tests share: a window backend over a folder of test pictures, frames read
// back from the renderer, and colours compared with a tolerance.
//
//   TestPictures   a temporary resource root with PNG and SVG pictures of plain colours
//   Rgb            a pixel's colour; Near() within a tolerance
//   WindowTest     opens the window; Shoot() draws a tree and reads the frame back
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../../engine/backends/sdl/SdlBackend.h"
#include "../../engine/backends/sdl/Viewport.h"
#include "TempFolder.h"
#include "engine/Element.h"
#include "engine/Resources.h"

namespace window_testing {

// A new child of kind T on `parent` at a rectangle.
template <class T>
T& Add(engine::Element& parent, engine::Vec2 at, engine::Vec2 size) {
  auto& element = static_cast<T&>(parent.AddChild(std::make_unique<T>()));
  element.SetPosition(at);
  element.SetSize(size);
  return element;
}

class TestPictures {
 public:
  TestPictures() {
    std::filesystem::create_directories(root.Path() / "pictures/test");
    WritePng("test/red", 0xFFFF0000);
    WritePng("test/white", 0xFFFFFFFF);
    root.Write("pictures/test/blue.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                                         R"(<rect width="10" height="10" fill="#0000ff"/></svg>)");
  }
  const std::filesystem::path& Root() const { return root.Path(); }

 private:
  void WritePng(const std::string& name, Uint32 argb) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, argb);
    IMG_SavePNG(surface, (root.Path() / "pictures" / (name + ".png")).c_str());
    SDL_FreeSurface(surface);
  }
  TempFolder root;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  static Rgb Of(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
  }
  bool Near(Rgb other, int tolerance) const {
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
           std::abs(b - other.b) <= tolerance;
  }
  bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class WindowTest : public ::testing::Test {
 protected:
  // Opens the window for a screen of that size (it must fit the test display unshrunk).
  void Open(int width = 720, int height = 1280) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::BackendConfig config;
    config.screenWidth = width;
    config.screenHeight = height;
    // The desktop's size, as a busy virtual display reports it, must not shrink the window.
    config.fitToDesktop = false;
    ASSERT_TRUE(backend.Init(config, resources)) << "the window tests need a display (scripts/test gives Xvfb)";
    int w = 0, h = 0;
    SDL_GetWindowSize(backend.Window(), &w, &h);
    ASSERT_EQ(w, width) << "the test display is too small for this window";
    ASSERT_EQ(h, height);
    engine::FrameInput drained;
    backend.NewFrame(drained);  // the window's own start-up events
  }
  engine::sdl::Screenshot Shoot(const engine::Element& root) { return backend.DrawAndCapture({&root}); }
  // The pixel under a layout point in a 720 x 1280 window.
  // A point outside the shot (an empty one when the window did not open) fails the test.
  static Rgb At(const engine::sdl::Screenshot& shot, engine::Vec2 p) {
    const int x = static_cast<int>(p.x + 360), y = static_cast<int>(640 - p.y);
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
      ADD_FAILURE() << "(" << p.x << ", " << p.y << ") lies outside the " << shot.width << " x " << shot.height << " shot";
      return {};
    }
    return Rgb::Of(shot.At(x, y));
  }

  TestPictures pictures;
  std::filesystem::path assets = std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets";
  engine::Resources resources{{pictures.Root(), assets}, assets / "fonts/map.json"};
  engine::sdl::SdlBackend backend;
};

}  // namespace window_testing
