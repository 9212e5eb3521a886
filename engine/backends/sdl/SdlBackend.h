#pragma once
// The window backend: an SDL2 window that shows the layout as large as fits, keeping its
// aspect (bars on the other sides), resizable and HiDPI-aware; a renderer that draws the
// element trees, again only where the frame differs from the last one; SDL2_mixer music. The backends include each other's headers by relative path,
// so that the window tests can use this class itself.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../common/SdlHandles.h"
#include "DrawList.h"
#include "engine/Backend.h"

namespace engine::sdl {

class FontCache;
class TtfMeasurer;
class PictureCache;
class TextCache;
class Painter;
class EventReader;
struct Viewport;

// The drawn frame read back from the renderer, 0xAARRGGBB by row from the top.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;

  bool Init(const BackendConfig& config, const Resources& resources) override;
  void Shutdown() override;
  void NewFrame(FrameInput& input) override;
  void Draw(const std::vector<const Element*>& roots) override;
  bool NeedsRedraw() override;
  bool Busy() const override;
  void WaitForEvents(double seconds) override;
  void Sleep(double seconds) override;
  std::unique_ptr<AudioOutput> MakeAudioOutput() override;
  std::unique_ptr<EffectOutput> MakeEffectOutput() override;
  TextMeasurer& Measurer() override;
  double RealSeconds() override;
  bool HasWindow() const override { return window != nullptr; }
  bool SetClipboardText(const std::string& text) override;
  std::optional<std::string> ClipboardText() const override;

  // The commands that drawing the trees records now: the backdrop beside the layout, then each
  // tree back to front.
  DrawList Record(const std::vector<const Element*>& roots);
  // Draws like Draw and reads the frame back before showing it.
  Screenshot DrawAndCapture(const std::vector<const Element*>& roots);
  // Waits for the large pictures being rasterised in the background; the next frame has them.
  void FinishPictures();
  SDL_Window* Window() const { return window.get(); }

 private:
  Viewport CurrentViewport() const;
  // Draws what differs from the last frame into the kept frame and copies it to the window;
  // false when nothing differs and nothing was copied.
  bool Render(const std::vector<const Element*>& roots, bool copyAlways);

  std::unique_ptr<FontCache> fonts;
  std::unique_ptr<TtfMeasurer> measurer;
  std::unique_ptr<Subsystem> video;
  WindowPtr window;
  RendererPtr renderer;
  std::unique_ptr<PictureCache> pictures;
  std::unique_ptr<TextCache> texts;
  std::unique_ptr<Painter> painter;
  std::unique_ptr<EventReader> events;
  std::unique_ptr<FrameCanvas> canvas;
  DrawList drawing;
  bool wholeFrame = true;  // the window changed: its next frame is drawn whole
  std::uint64_t startCounter = 0;
};

}  // namespace engine::sdl
