// The window's start-up: time from process start to the first drawn frame and peak memory of
// a window showing a scene (bench/window/scene.json through the engine), measured in the same
// run beside a bare SDL2 program that opens a window and draws one frame. The goal: at most
// 1.5 times its time and at most 40 MB more memory.
//
//   window_start [RUNS]     the comparison, RUNS starts of each, alternating (default 15)
//   window_start --scene FD one start of the scene window (what the comparison runs)
//
// Needs a display: xvfb-run -a -s "-screen 0 1280x1400x24" build/bench/window/window_start
//
// Sections: the scene window; one measured start; the comparison.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace {

// ---- the scene window

int ShowScene(int signalFd) {
  const std::filesystem::path source = TELETURNIEJ_SOURCE_DIR;
  const std::filesystem::path assets = source / "assets";
  engine::Resources resources({assets}, assets / "fonts/map.json");
  auto backend = engine::MakeSdlBackend();
  if (!backend->Init({}, resources)) return 1;
  engine::Text::SetMeasurer(&backend->Measurer());
  engine::Registry registry;
  auto scene = engine::LoadScene(source / "bench/window/scene.json", "bench", 0, registry);
  engine::FrameInput input;
  backend->NewFrame(input);
  backend->Draw({&scene->Root()});
  const char drawn = 1;
  if (write(signalFd, &drawn, 1) != 1) return 1;
  engine::Text::SetMeasurer(nullptr);
  return 0;
}

// ---- one measured start

struct Start {
  double milliseconds = 0;  // from before the process exists to its first frame drawn
  double peakMegabytes = 0;
  bool ok = false;
};

Start Measure(const std::vector<std::string>& command) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const auto began = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::vector<std::string> arguments = command;
    arguments.push_back(std::to_string(fds[1]));
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  Start start;
  char drawn = 0;
  const bool signalled = read(fds[0], &drawn, 1) == 1;
  start.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  start.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
  start.ok = signalled && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- the comparison

int Compare(int runs) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::vector<std::string> bare = {TELETURNIEJ_BARE_WINDOW};
  const std::vector<std::string> scene = {self, "--scene"};
  std::vector<double> bareTimes, sceneTimes, bareMemory, sceneMemory;
  Measure(bare), Measure(scene);  // warm the caches of the disk and of fontconfig
  for (int i = 0; i < runs; ++i) {
    // Alternating, so that a slow spell of the machine falls on both.
    for (bool isScene : {i % 2 == 0, i % 2 != 0}) {
      const Start s = Measure(isScene ? scene : bare);
      if (!s.ok) {
        std::fprintf(stderr, "window_start: the %s window did not start (is there a display?)\n",
                     isScene ? "scene" : "bare");
        return 1;
      }
      (isScene ? sceneTimes : bareTimes).push_back(s.milliseconds);
      (isScene ? sceneMemory : bareMemory).push_back(s.peakMegabytes);
    }
  }
  const double bareTime = Median(bareTimes), sceneTime = Median(sceneTimes);
  const double bareMb = Median(bareMemory), sceneMb = Median(sceneMemory);
  const bool timeMet = sceneTime <= 1.5 * bareTime, memoryMet = sceneMb - bareMb <= 40;
  std::printf("window start, median of %d starts each\n", runs);
  std::printf("  bare SDL2 window : %7.1f ms  %6.1f MB peak\n", bareTime, bareMb);
  std::printf("  scene window     : %7.1f ms  %6.1f MB peak\n", sceneTime, sceneMb);
  std::printf("  time   %.2f x the bare window (goal at most 1.50): %s\n", sceneTime / bareTime,
              timeMet ? "met" : "missed");
  std::printf("  memory %+.1f MB over the bare window (goal at most +40): %s\n", sceneMb - bareMb,
              memoryMet ? "met" : "missed");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--scene") return ShowScene(std::atoi(argv[2]));
  return Compare(argc > 1 ? std::max(1, std::atoi(argv[1])) : 15);
}
