// Sections: the window (size that fits the desktop, renderer); input; drawing and reading back;
// audio, measurer and clock.
#include "SdlBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "../common/FontCache.h"
#include "../common/TtfMeasurer.h"
#include "EventReader.h"
#include "MixerAudioOutput.h"
#include "Painter.h"
#include "PictureCache.h"
#include "TextCache.h"
#include "Viewport.h"
#include "engine/Resources.h"
#include "platform/Log.h"

namespace engine::sdl {
namespace {

// Share of the desktop's usable height that the window may take (title bar, panels).
constexpr float kDesktopShare = 0.92f;

// The asked size, shrunk with its aspect kept until it fits the desktop.
SDL_Point WindowSize(const BackendConfig& config) {
  SDL_Point size{std::max(config.screenWidth, 1), std::max(config.screenHeight, 1)};
  SDL_Rect desktop;
  if (!config.fitToDesktop || SDL_GetDisplayUsableBounds(0, &desktop) != 0) return size;
  const float fit = std::min({1.0f, desktop.w * kDesktopShare / size.x, desktop.h * kDesktopShare / size.y});
  if (fit < 1) size = {static_cast<int>(size.x * fit), static_cast<int>(size.y * fit)};
  return size;
}

void LogSdlError(const char* what) { platform::LogError(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

SdlBackend::SdlBackend() : fonts(std::make_unique<FontCache>()), measurer(std::make_unique<TtfMeasurer>(*fonts)) {}

SdlBackend::~SdlBackend() { Shutdown(); }

// ---- the window

bool SdlBackend::Init(const BackendConfig& config, const Resources& resources) {
  Shutdown();
  measurer->SetResources(resources);
  video = std::make_unique<Subsystem>(SDL_INIT_VIDEO);
  if (!video->Ok()) {
    LogSdlError("no video");
    video.reset();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const SDL_Point size = WindowSize(config);
  window.reset(SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window) {
    LogSdlError("no window");
    Shutdown();
    return false;
  }
  // Frames redraw only what changed, so SDL's own software renderer draws them for a fraction of
  // what a graphics context costs to start and to hold (SDL_RENDER_DRIVER still chooses). It
  // draws into the window's own pixels, without trying out a graphics context to show them.
  const bool driverChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!driverChosen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer.reset(SDL_CreateRenderer(window.get(), -1, driverChosen ? 0 : SDL_RENDERER_SOFTWARE));
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
  if (!renderer) {
    LogSdlError("no renderer");
    Shutdown();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
  pictures = std::make_unique<PictureCache>(renderer.get(), resources);
  texts = std::make_unique<TextCache>(renderer.get(), *fonts);
  painter = std::make_unique<Painter>(*pictures, *texts, resources);
  canvas = std::make_unique<FrameCanvas>(renderer.get());
  wholeFrame = true;
  events = std::make_unique<EventReader>();
  SDL_StartTextInput();
  startCounter = SDL_GetPerformanceCounter();
  return true;
}

void SdlBackend::Shutdown() {
  // Textures go before their renderer, the renderer before its window.
  drawing.Clear();
  canvas.reset();
  painter.reset();
  texts.reset();
  pictures.reset();
  events.reset();
  renderer.reset();
  window.reset();
  video.reset();
}

Viewport SdlBackend::CurrentViewport() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer.get(), &width, &height);
  return Viewport::Fit(width, height);
}

// ---- input

void SdlBackend::NewFrame(FrameInput& input) {
  if (!window) return;
  // Mouse positions come in window points; on a HiDPI screen the renderer has more pixels.
  int pointsWide = 0, pointsHigh = 0, pixelsWide = 0;
  SDL_GetWindowSize(window.get(), &pointsWide, &pointsHigh);
  SDL_GetRendererOutputSize(renderer.get(), &pixelsWide, nullptr);
  const float pixelsPerPoint = pointsWide > 0 ? static_cast<float>(pixelsWide) / pointsWide : 1;
  const Viewport viewport = CurrentViewport();
  events->Read(input, [&](float x, float y) { return viewport.ToLayout(x * pixelsPerPoint, y * pixelsPerPoint); });
  if (events->TakeWindowChange()) wholeFrame = true;
}

// ---- drawing and reading back

DrawList SdlBackend::Record(const std::vector<const Element*>& roots) {
  DrawList list;
  const Viewport viewport = CurrentViewport();
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer.get(), &width, &height);
  if (!roots.empty() && roots.front()) painter->DrawBackdrop(*roots.front(), viewport, width, height, list);
  for (const Element* root : roots)
    if (root) painter->Draw(*root, viewport, list);
  return list;
}

bool SdlBackend::Render(const std::vector<const Element*>& roots, bool copyAlways) {
  drawing = Record(roots);
  texts->EndFrame();
  const bool changed = canvas->Update(std::move(drawing), std::exchange(wholeFrame, false));
  if (changed || copyAlways) canvas->CopyToWindow();
  return changed || copyAlways;
}

void SdlBackend::Draw(const std::vector<const Element*>& roots) {
  if (!window) return;
  if (Render(roots, false)) SDL_RenderPresent(renderer.get());
}

bool SdlBackend::NeedsRedraw() { return pictures && pictures->CollectFinished(); }

bool SdlBackend::Busy() const { return pictures && pictures->InFlight(); }

void SdlBackend::WaitForEvents(double seconds) {
  if (!window) return;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(std::max(seconds, 0.0) * 1000)));
}

void SdlBackend::Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

Screenshot SdlBackend::DrawAndCapture(const std::vector<const Element*>& roots) {
  Screenshot shot;
  if (!window) return shot;
  Render(roots, true);
  SDL_GetRendererOutputSize(renderer.get(), &shot.width, &shot.height);
  shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
  if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot.pixels.data(),
                           shot.width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
    LogSdlError("frame cannot be read back");
    shot = {};
  }
  SDL_RenderPresent(renderer.get());
  return shot;
}

void SdlBackend::FinishPictures() {
  if (pictures) pictures->FinishRasters();
}

// ---- audio, measurer and clock

std::unique_ptr<AudioOutput> SdlBackend::MakeAudioOutput() { return std::make_unique<MixerAudioOutput>(); }
std::unique_ptr<EffectOutput> SdlBackend::MakeEffectOutput() { return std::make_unique<MixerEffectOutput>(); }

TextMeasurer& SdlBackend::Measurer() { return *measurer; }

double SdlBackend::RealSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter() - startCounter) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlBackend::SetClipboardText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  LogSdlError("the clipboard did not take the text");
  return false;
}

std::optional<std::string> SdlBackend::ClipboardText() const {
  if (!SDL_HasClipboardText()) return std::nullopt;
  // SDL hands over a copy that the caller frees, an empty one on failure.
  std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
  if (!text) return std::nullopt;
  return std::string(text.get());
}

}  // namespace engine::sdl

std::unique_ptr<engine::Backend> engine::MakeSdlBackend() { return std::make_unique<sdl::SdlBackend>(); }
