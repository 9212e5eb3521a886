#pragma once
// A backend is a handful of functions: init, shut down, new frame (poll the input), draw, wait.
// sdl opens a real window; headless has none and its clock is stepped from outside.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Element.h"
#include "platform/JsonFwd.h"

namespace engine {

class AudioOutput;
class EffectOutput;
class Resources;

// A pointer held down and moved during the last frame, in layout units: where it went down,
// and where it was before and after this frame's motion. A slider under `start` follows `to.x`;
// a list under `start` scrolls by `to.y - from.y`. A press that became a drag is no click.
struct PointerDrag {
  Vec2 start;
  Vec2 from;
  Vec2 to;
};

// A turn of the mouse wheel over a point: the layout units by which the content under it
// moves up (as a drag upwards by that much would move it).
struct WheelScroll {
  Vec2 at;
  float distance = 0;
};

enum class PointerButton { Left, Right };
// "left" or "right" in layouts and on the console.
void to_json(platform::Json& json, PointerButton button);
void from_json(const platform::Json& json, PointerButton& button);

// Where the pointer is, in layout units, and which of its buttons are held down.
struct PointerState {
  Vec2 at;
  bool leftHeld = false;
  bool rightHeld = false;
  bool Held(PointerButton button) const { return button == PointerButton::Left ? leftHeld : rightHeld; }
};

// What the user did since the last frame, in layout units.
struct FrameInput {
  std::vector<Vec2> clicks;
  std::vector<PointerDrag> drags;
  std::vector<WheelScroll> scrolls;
  std::vector<std::string> keys;       // the keys that went down, by name (engine/Keys.h)
  std::vector<std::string> keysUp;     // the keys that went up, by name
  std::vector<std::string> typedText;  // UTF-8
  int backspaces = 0;
  bool backKey = false;  // Escape in the window
  bool closeWindow = false;
  // An event came (the user's, or the window's: shown, uncovered, resized): the frame is drawn.
  bool redraw = false;
  // The pointer after this frame's events; none when the backend has no pointer of its own.
  std::optional<PointerState> pointer;
};

struct BackendConfig {
  int screenWidth = 720;
  int screenHeight = 1280;
  std::string title = "Teleturniej";
  // The window shrinks, keeping its shape, to fit a smaller desktop; tests that need the exact
  // size turn this off.
  bool fitToDesktop = true;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool Init(const BackendConfig& config, const Resources& resources) = 0;
  virtual void Shutdown() = 0;
  virtual void NewFrame(FrameInput& input) = 0;
  // Draws the trees back to front (each root after the one before it) and shows the frame.
  virtual void Draw(const std::vector<const Element*>& roots) = 0;
  // Pictures that the last frame drew stand-ins for have been made since: draw again.
  virtual bool NeedsRedraw() = 0;
  // Pictures are still being made in the background: the loop keeps asking NeedsRedraw.
  virtual bool Busy() const = 0;
  // Returns when an event is waiting or the seconds have passed.
  virtual void WaitForEvents(double seconds) = 0;
  // Returns when the seconds have passed (the pace of frames).
  virtual void Sleep(double seconds) = 0;
  virtual std::unique_ptr<AudioOutput> MakeAudioOutput() = 0;
  // Silent unless the backend has a sound device: it accepts any file that exists.
  virtual std::unique_ptr<EffectOutput> MakeEffectOutput();
  virtual TextMeasurer& Measurer() = 0;
  // Seconds of real time (the window's clock); headless returns 0.
  virtual double RealSeconds() = 0;
  // The system's wall clock, Unix seconds, read afresh: the app's wall clock in the window.
  virtual std::int64_t SystemClock() const;
  virtual bool HasWindow() const = 0;
  // Puts UTF-8 text on the system's clipboard; false when the clipboard refused it. Headless
  // keeps the last text given, for the console and the tests to read.
  virtual bool SetClipboardText(const std::string& text) = 0;
  // The text on the clipboard, none when it holds no text.
  virtual std::optional<std::string> ClipboardText() const = 0;
};

std::unique_ptr<Backend> MakeSdlBackend();
std::unique_ptr<Backend> MakeHeadlessBackend();

}  // namespace engine
