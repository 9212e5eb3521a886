// What the real app costs in a window, measured in one run beside bare SDL2 programs:
//
//   start-up   process start to the first frame on screen: the app (its boot scene) beside a
//              bare window that draws one frame (goal: at most 1.3 times its time)
//   idle CPU   10 s at the menu with nothing moving, beside a bare loop that draws one
//              full-screen picture at 60 frames a second (goal: at most 5 % of its CPU)
//   busy CPU   10 s in a question with the time bar sliding, beside the same loop (goal: at
//              most 1.2 times its CPU)
//   memory     the app's peak during that game beside the bare window's peak (goal: at most
//              30 MB more)
//
// The app runs with --data in a temporary folder whose working database holds a profile (so
// that GRAJ leads straight into a game), a fixed --seed and a score service address where
// nothing listens; the game is played with clicks that xdotool sends into its window, at the
// places the scenes' layouts give the buttons. The
// frames each program shows are counted by present_probe, loaded into it.
//
//   window_costs [RUNS]    RUNS starts of each program for the start-up figure (default 9)
//
// Needs a display: xvfb-run -a -s "-screen 0 1280x1400x24" build/bench/window/window_costs
//
// Sections: processes; the app's window (clicks, pixels); the figures.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/Database.h"
#include "platform/Json.h"

namespace {

using Clock = std::chrono::steady_clock;

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// ---------------------------------------------------------------------------------------------
// Processes

// A program started with the probe in it: its frames arrive as bytes on `frames`.
class Program {
 public:
  explicit Program(std::vector<std::string> command) {
    int fds[2];
    if (pipe(fds) != 0) return;
    began = Clock::now();
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      setenv("PRESENT_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
      setenv("LD_PRELOAD", TELETURNIEJ_PRESENT_PROBE, 1);
      // The music is mixed as on a machine with sound, without a sound server.
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> argv;
      for (auto& a : command) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    frames = fds[0];
  }
  ~Program() {
    Stop();
    if (frames >= 0) close(frames);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Milliseconds from the start to the first frame shown; none when it never came.
  std::optional<double> WaitFirstFrame(double seconds = 20) {
    if (CountFrames(seconds, true) == 0) return std::nullopt;
    return std::chrono::duration<double, std::milli>(firstFrame - began).count();
  }
  // Frames shown within the seconds (until the first one, when asked).
  int CountFrames(double seconds, bool untilFirst = false) {
    int count = 0;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    char buffer[4096];
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
      pollfd p{frames, POLLIN, 0};
      const int left = static_cast<int>(std::chrono::duration<double, std::milli>(until - now).count()) + 1;
      if (poll(&p, 1, left) <= 0) continue;
      const ssize_t got = read(frames, buffer, untilFirst ? 1 : sizeof buffer);
      if (got <= 0) break;
      if (count == 0) firstFrame = Clock::now();
      count += static_cast<int>(got);
      if (untilFirst) break;
    }
    return count;
  }
  // CPU seconds of all its threads so far.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream after(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && after >> field; ++i)
      if (i >= 14) ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  // CPU seconds used and frames shown over the next seconds (frames shown before are dropped).
  std::pair<double, int> Spend(double seconds) {
    char buffer[4096];
    for (pollfd p{frames, POLLIN, 0}; poll(&p, 1, 0) > 0 && read(frames, buffer, sizeof buffer) > 0;) {
    }
    const double before = CpuSeconds();
    const int shown = CountFrames(seconds);
    return {CpuSeconds() - before, shown};
  }
  // Peak resident memory so far.
  double PeakMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
  }
  // Ends it; its peak memory as the kernel kept it.
  double Stop() {
    if (pid <= 0) return 0;
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    pid = -1;
    return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
  }
  bool Alive() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid = -1;
  int frames = -1;
  Clock::time_point began, firstFrame;
};

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// The app's window

// A data folder whose working database is the shipped one with a stored profile.
void PrepareData(const std::filesystem::path& folder) {
  platform::Database db(TELETURNIEJ_SHIPPED_DATABASE, folder / "teleturniej.db");
  db.Init();
  db.Execute("UPDATE Settings SET User_name = 'Ola', User_username = 'ola', User_avatar = '1', "
             "User_gender = 'k', User_id = '1' WHERE Id = 1;");
}

std::vector<std::string> AppCommand(const std::filesystem::path& data) {
  return {TELETURNIEJ_APP, "--data", data.string(), "--seed", "7", "--service", "http://127.0.0.1:9"};
}

// The app's window on the display: clicks at layout points, pixels read back.
class AppWindow {
 public:
  AppWindow() : display(XOpenDisplay(nullptr)) {
    const std::string found = Output("xdotool search --sync --onlyvisible --name '^Teleturniej$' 2>/dev/null");
    window = std::strtoul(found.c_str(), nullptr, 10);
    XWindowAttributes attributes{};
    if (display && window && XGetWindowAttributes(display, window, &attributes)) {
      width = attributes.width;
      height = attributes.height;
    }
  }
  ~AppWindow() {
    if (display) XCloseDisplay(display);
  }
  bool Ok() const { return display && window && width > 0; }

  void Click(float x, float y) const {
    const auto [px, py] = Pixel(x, y);
    std::system(("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(px) + " " +
                 std::to_string(py) + " click 1")
                    .c_str());
  }
  // The pixels of a row across the layout's width at height y.
  std::vector<unsigned long> Row(float y) const {
    std::vector<unsigned long> row;
    const auto [left, py] = Pixel(-360, y);
    const int across = Pixel(360, y).first - left;
    if (XImage* image = XGetImage(display, window, left, py, across, 1, AllPlanes, ZPixmap)) {
      for (int i = 0; i < across; ++i) row.push_back(XGetPixel(image, i, 0));
      XDestroyImage(image);
    }
    return row;
  }

 private:
  // The 720 x 1280 layout as large as fits, centred; y points up.
  std::pair<int, int> Pixel(float x, float y) const {
    const float scale = std::min(width / 720.0f, height / 1280.0f);
    return {static_cast<int>(width / 2.0f + x * scale), static_cast<int>(height / 2.0f - y * scale)};
  }
  Display* display;
  Window window = 0;
  int width = 0, height = 0;
};

// Where an element of a scene's layout lies: its rectangle's centre plus its parents'.
std::optional<std::pair<float, float>> LayoutPlace(const std::string& scene, const std::string& id) {
  std::ifstream file(std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets/scenes" / (scene + ".json"));
  const platform::Json layout = platform::Json::parse(file, nullptr, false);
  std::optional<std::pair<float, float>> found;
  auto search = [&](auto& self, const platform::Json& elements, float x, float y) -> void {
    if (!elements.is_array()) return;
    for (const auto& e : elements) {
      const float ex = x + (e.contains("rect") ? e["rect"][0].get<float>() : 0);
      const float ey = y + (e.contains("rect") ? e["rect"][1].get<float>() : 0);
      if (e.value("id", "") == id) found = std::pair{ex, ey};
      if (!found && e.contains("children")) self(self, e["children"], ex, ey);
    }
  };
  if (layout.is_object()) search(search, layout["elements"], 0, 0);
  return found;
}

// From the menu into a question whose answer time runs: GRAJ, START, the board's first cell (a
// plain question under the bench's seed), then the buzzer before either opponent's earliest buzz
// (1.05 s). True when the time bar keeps sliding, as a fade that ends does not.
bool PlayIntoAQuestion(const AppWindow& window) {
  const auto play = LayoutPlace("menu", "ButtonMenuGame"), buzzer = LayoutPlace("game", "grzybek");
  const auto cell = LayoutPlace("game", "buttonsQuestions[0]"), bar = LayoutPlace("game", "timerBar");
  if (!play || !buzzer || !cell || !bar) return false;
  window.Click(play->first, play->second);  // GRAJ
  Pause(2.5);
  window.Click(buzzer->first, buzzer->second);  // START
  Pause(2.5);
  window.Click(cell->first, cell->second);
  Pause(0.6);
  window.Click(buzzer->first, buzzer->second);  // ODPOWIADAM
  Pause(0.5);
  std::vector<unsigned long> last = window.Row(bar->second);
  for (int i = 0; i < 3; ++i) {
    Pause(0.3);
    std::vector<unsigned long> now = window.Row(bar->second);
    if (now.empty() || now == last) return false;
    last = std::move(now);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The figures

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

int Fail(const char* what) {
  std::fprintf(stderr, "window_costs: %s (is there a display, and xdotool?)\n", what);
  return 1;
}

int Measure(int runs) {
  TempFolder data;
  PrepareData(data.Path());

  // Start-up, alternating so that a slow spell of the machine falls on both.
  std::vector<double> bareTimes, appTimes, bareMemory;
  for (int i = -1; i < runs; ++i) {
    for (bool isApp : {i % 2 == 0, i % 2 != 0}) {
      Program program(isApp ? AppCommand(data.Path()) : std::vector<std::string>{TELETURNIEJ_BARE_WINDOW});
      const std::optional<double> ms = program.WaitFirstFrame();
      if (!ms) return Fail(isApp ? "the app showed no frame" : "the bare window showed no frame");
      const double peak = program.Stop();
      if (i < 0) continue;  // the first of each warms the caches of the disk and of fontconfig
      (isApp ? appTimes : bareTimes).push_back(*ms);
      if (!isApp) bareMemory.push_back(peak);
    }
  }

  // The bare loop, before and after the app, so that both share the machine's spells.
  auto bareLoop = [] {
    Program loop({TELETURNIEJ_BARE_LOOP});
    if (!loop.WaitFirstFrame()) return std::pair<double, int>{-1, 0};
    loop.CountFrames(1);
    return loop.Spend(10);
  };
  const auto bareBefore = bareLoop();
  if (bareBefore.first < 0) return Fail("the bare loop showed no frame");

  Program idleApp(AppCommand(data.Path()));
  if (!idleApp.WaitFirstFrame()) return Fail("the app showed no frame");
  idleApp.CountFrames(3);  // the boot scene, the menu's arrival, its failed fetch of the top three
  const auto idle = idleApp.Spend(10);
  idleApp.Stop();

  Program busyApp(AppCommand(data.Path()));
  if (!busyApp.WaitFirstFrame()) return Fail("the app showed no frame");
  busyApp.CountFrames(2.5);
  AppWindow window;
  if (!window.Ok()) return Fail("the app's window was not found");
  if (!PlayIntoAQuestion(window)) return Fail("the game did not reach a question with the time bar sliding");
  const auto busy = busyApp.Spend(10);
  const double gamePeak = busyApp.PeakMegabytes();
  if (!busyApp.Alive()) return Fail("the app ended during the game");
  busyApp.Stop();

  const auto bareAfter = bareLoop();
  const double bareCpu = (bareBefore.first + bareAfter.first) / 2;

  const double bareTime = Median(bareTimes), appTime = Median(appTimes), bareMb = Median(bareMemory);
  std::printf("window costs, the app beside bare SDL2 programs in the same run\n");
  std::printf("  start-up to the first frame, median of %d starts each\n", runs);
  std::printf("    bare window      %7.1f ms\n", bareTime);
  std::printf("    app (boot scene) %7.1f ms   %.2f x (goal at most 1.30): %s\n", appTime, appTime / bareTime,
              Verdict(appTime <= 1.3 * bareTime));
  std::printf("  CPU over 10 s (CPU seconds, frames shown)\n");
  std::printf("    bare loop        %6.3f s  %4d frames before, %6.3f s  %4d frames after\n", bareBefore.first,
              bareBefore.second, bareAfter.first, bareAfter.second);
  std::printf("    menu, idle       %6.3f s  %4d frames   %5.1f %% of the bare loop (goal at most 5 %%): %s\n",
              idle.first, idle.second, 100 * idle.first / bareCpu, Verdict(idle.first <= 0.05 * bareCpu));
  std::printf("    question, busy   %6.3f s  %4d frames   %.2f x the bare loop (goal at most 1.20): %s\n", busy.first,
              busy.second, busy.first / bareCpu, Verdict(busy.first <= 1.2 * bareCpu));
  std::printf("  peak memory\n");
  std::printf("    bare window      %6.1f MB\n", bareMb);
  std::printf("    app in a game    %6.1f MB   %+.1f MB (goal at most +30): %s\n", gamePeak, gamePeak - bareMb,
              Verdict(gamePeak - bareMb <= 30));
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Measure(argc > 1 ? std::max(1, std::atoi(argv[1])) : 9); }
