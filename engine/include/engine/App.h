#pragma once
// The app: the clock, the screen, the scenes (by build position or name, at once or in the
// background, survivors), the music, resources, web transfers, and the frame loop:
//
//   1. input: clicks hit-tested front to back, keys, typed text, the Back key, the pointer
//   2. web transfers stepped without blocking (and the frame hooks of outside services)
//   3. every active behaviour's every-frame handler
//   4. sequences whose wait is over are resumed
//   5. delayed calls whose time has come run
//   6. tweens step, completion actions run
//   7. a scene load asked for in this frame takes effect (background loads: at the next frame)
//   8. draw (sdl) or nothing (headless), only when the picture changed
//
// While a platform's full-screen view covers the app (a Cover that stops the app, at the top of
// the overlay), or a panel of the app's own that holds the game (such a Cover at the top of the
// scene on screen), the app stands still: its clock, every-frame handlers, sequences, delayed calls, tweens, its
// frame hooks and scene loads wait, and resume where they stood once the view goes. Input, web
// transfers, the platform's hooks (on the platform's clock, which never stands) and music go on.
//
// The window's loop runs frames at the target rate while something moves or counts frames (a
// tween, an every-frame handler, a transfer, a scene load); otherwise it sleeps until the next
// event or the next due moment (a delayed call, a sequence's wait, an outside service's work).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Backend.h"
#include "engine/Element.h"
#include "engine/Platform.h"
#include "engine/WeakRef.h"
#include "platform/Browser.h"
#include "platform/Http.h"

namespace engine {

// Held apart: a file that plays sounds, reads the classes, looks into a scene or finds an asset
// includes their own headers (engine/Audio.h, engine/Registry.h, engine/Scene.h,
// engine/Resources.h).
class EffectSource;
class MusicSource;
class Registry;
class Resources;
class Scene;

struct SceneEntry {
  std::string name;                    // may be empty
  std::filesystem::path layout;
};
// Scenes by build position; read from the build list file (scenes/build.json).
using BuildList = std::vector<SceneEntry>;
BuildList LoadBuildList(const std::filesystem::path& file, const std::filesystem::path& scenesFolder);

struct AppConfig {
  BackendConfig screen;
  PlatformId platform = PlatformId::Desktop;
  std::optional<std::uint64_t> seed;            // every generator's seed; else unpredictable
  std::optional<std::int64_t> wallClockStart;   // Unix seconds at start; else the system's
  // Time moves only when told, and the wall clock with it; otherwise the wall clock is the
  // backend's system clock (shifted to wallClockStart), so that a stall never puts it behind.
  bool steppedClock = false;
  platform::HttpSettings web;                   // the web client's time-outs and trusted CAs
};

class App {
 public:
  App(AppConfig config, std::unique_ptr<Backend> backend, const Registry& registry, BuildList scenes,
      Resources resources, std::unique_ptr<platform::Browser> browser);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The app being run; behaviours reach it through this.
  static App& Current();
  static bool HasCurrent();

  // Clock.
  double Time() const { return time; }            // the app's seconds since start
  double DeltaTime() const { return deltaTime; }  // this frame's duration on the app's clock
  std::int64_t WallClock() const;                 // Unix seconds, read afresh (AppConfig)
  // Seconds since start on the platform's clock: the app's clock and the time it stood still.
  double PlatformTime() const { return platformTime; }
  // A platform's full-screen view covers the app, so the app's clock stands (see the top).
  bool Paused() const;

  // Screen and platform.
  int ScreenWidth() const { return config.screen.screenWidth; }
  int ScreenHeight() const { return config.screen.screenHeight; }
  void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
  int TargetFrameRate() const { return targetFrameRate; }
  void SetScreenNeverSleeps(bool never) { screenNeverSleeps = never; }
  bool ScreenNeverSleeps() const { return screenNeverSleeps; }
  PlatformId Platform() const { return config.platform; }
  bool IsAndroid() const { return config.platform == PlatformId::Android; }
  // True during the frame in which the Back key went down, unless an element that names the key
  // "back" took it as a click (Android only, as the screens' own Back handling).
  bool BackKeyDown() const { return backKeyDown; }
  void Quit() { quitRequested = true; }
  bool QuitRequested() const { return quitRequested; }
  void OpenUrl(const std::string& url) { browser->Open(url); }
  platform::Browser& GetBrowser() { return *browser; }
  // The system's clipboard (Backend): false when it refused the text.
  bool SetClipboardText(const std::string& text) { return backend->SetClipboardText(text); }
  std::optional<std::string> ClipboardText() const { return backend->ClipboardText(); }

  // Scenes.
  Scene& ActiveScene() { return *active; }
  Scene& PersistentScene() { return *persistent; }
  const BuildList& Scenes() const { return scenes; }
  // At once: takes effect at the end of this frame. In the background: at the next frame.
  void OpenScene(int buildIndex);
  void OpenScene(std::string_view name);
  void OpenSceneInBackground(int buildIndex);
  void OpenSceneInBackground(std::string_view name);
  // Applies a pending scene load now (the console's open command, start-up). Asked for from
  // inside a frame's steps, it waits for the frame's scene-load step.
  void ApplySceneLoad();
  // Why the last scene load failed (the old scene stayed); empty when it succeeded.
  const std::string& LastLoadError() const { return lastLoadError; }
  // Moves an element with its subtree and behaviours out of the scene, to survive changes.
  void KeepAcrossScenes(Element& element);
  // Drawn above every scene and hit-tested first (full-screen ads, forms).
  Element& Overlay();
  Scene& OverlayScene() { return *overlay; }

  // Services.
  MusicSource& Music() { return *music; }
  EffectSource& Effects() { return *effects; }
  const Resources& Assets() const { return *resources; }
  platform::HttpClient& Web() { return web; }
  // A seed for a new pseudo-random generator: the configured one, or an unpredictable one.
  std::uint64_t NewSeed();
  // Called in frame phase 2 with the clock (outside services' SDKs). nextDue tells the moment
  // of the clock at which the hook has work of its own to do (none: nothing until the app acts);
  // a hook without it is called at the target rate in the window.
  using NextDue = std::function<std::optional<double>()>;
  // The app's hooks stand still while the app is paused.
  void AddFrameHook(std::function<void(double now)> hook, NextDue nextDue = {}) {
    frameHooks.push_back({std::move(hook), std::move(nextDue), false});
  }
  // A hook of the platform's own (an SDK): called every frame, paused or not, with the
  // platform's clock, its nextDue on that clock.
  void AddPlatformHook(std::function<void(double now)> hook, NextDue nextDue = {}) {
    frameHooks.push_back({std::move(hook), std::move(nextDue), true});
  }

  // Input that the console or the backend delivers. Click returns the element that took it.
  Element* Click(Vec2 layoutPoint);
  Element* HitTest(Vec2 layoutPoint);
  void PressBackNextFrame() { backPending = true; }
  // A key goes down now (engine/Keys.h names them) and acts by clicking, so that covers,
  // inactive panels and disabled buttons stop it as they stop a click: a key named on an element
  // clicks it while a click at its centre reaches it; the arrows move the keyboard focus among
  // the controls that a click reaches now, by their places on the screen (left and right step a
  // focused slider); return clicks the focused control, else the element that names it; an
  // input field with the typing focus keeps the keys that type. Returns what took the key.
  Element* PressKey(std::string_view name);
  // The control that the keyboard focus is on while a click still reaches it, else null. The
  // overlay's element "keyFocus" frames it on screen.
  Element* KeyboardFocus();
  // The pointer as the last frame left it, or as the console last put it.
  const PointerState& Pointer() const { return pointer; }
  void MovePointer(PointerState state) { pointer = state; }

  // Loop.
  void Start();                 // opens build position 0
  void RunFrame(double dt);     // one frame of dt seconds
  int RunWindowed();            // real clock until quit or the window closes

  bool HasWindow() const { return backend->HasWindow(); }

 private:
  struct PendingLoad {
    std::variant<int, std::string> target;
    bool background;
    std::uint64_t readyFrame;  // the first frame whose scene-load step applies it
  };
  void Request(std::variant<int, std::string> target, bool background);
  bool Load(const std::variant<int, std::string>& target);
  void DeliverInput(const FrameInput& input);
  ScrollList* ScrollListAt(Vec2 layoutPoint);
  static void SlideTo(Slider& slider, float x);
  bool Holds(const Element& element) const;  // still in one of the trees
  // Keyboard (AppKeyboard.cpp).
  bool Reaches(const Element& element);  // a click at its centre would take it now
  std::vector<Element*> FocusableControls();
  Element* MoveFocus(Vec2 direction);
  InputField* TypingTarget();
  void PlaceFocusFrame();
  static std::unique_ptr<Element> MakeFocusFrame();
  // The marks drawn for the input (AppMarks.cpp): the controls held by the pointer or a key,
  // the input field that the typing goes to. Renewed at the end of every frame.
  void NoteKeyHold(const std::string& key, Element* took);
  void RenewInputMarks(const FrameInput& input);
  void DropInputMarks();
  // The window's loop: whether the next frame must come at the target rate, and else the
  // seconds until the earliest due moment of either clock.
  bool InMotion() const;
  std::optional<double> SecondsToNextDue() const;
  // Time that passed with nothing due moves both clocks on, the app's only when it runs.
  void SkipTime(double seconds);

  AppConfig config;
  std::unique_ptr<Backend> backend;
  const Registry& registry;
  BuildList scenes;
  std::unique_ptr<Resources> resources;
  std::unique_ptr<platform::Browser> browser;
  platform::HttpClient web;
  std::unique_ptr<MusicSource> music;
  std::unique_ptr<EffectSource> effects;
  std::unique_ptr<Scene> persistent;
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> overlay;
  std::optional<PendingLoad> pendingLoad;
  struct FrameHook {
    std::function<void(double)> call;
    NextDue nextDue;
    bool platform;  // on the platform's clock, called while the app is paused
  };
  std::vector<FrameHook> frameHooks;
  // Weak: a focused element may be freed, and another made at its address.
  WeakRef<InputField> focusedInput;
  WeakRef<Element> keyboardFocus;
  Element* focusFrame = nullptr;  // in the overlay
  PointerState pointer;
  bool pointerWasHeld = false;
  Element* pointerDownOn = nullptr;  // what a click would have taken where the pointer went down
  std::vector<std::pair<std::string, Element*>> keysHolding;  // a key held down, what it clicked
  std::vector<Element*> heldMarked;
  InputField* typingMarked = nullptr;
  std::string lastLoadError;
  std::uint64_t frameCount = 0;
  bool inSteps = false;  // frame steps 1 to 6 are running
  double time = 0;
  double deltaTime = 0;
  double platformTime = 0;
  std::int64_t wallClockAtStart = 0;
  std::int64_t systemClockAtStart = 0;
  int targetFrameRate = 60;
  bool screenNeverSleeps = false;
  bool backKeyDown = false;
  bool backPending = false;
  bool quitRequested = false;
  std::mt19937_64 seedSource;
};

}  // namespace engine
