/*
 * Hands each log line to the registered sinks in the order they were added, but only while logging
 * is switched on, and it starts switched off. LogInfo and LogError both go through Write, which
 * copies the sink list under the mutex and calls the sinks after releasing it. A sink removed in
 * the meantime can therefore still receive the line being delivered.
 */
#include "platform/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Sinks {
  std::mutex mutex;
  int nextId = 1;
  std::vector<std::pair<int, LogSink>> list;
};

Sinks& TheSinks() {
  static Sinks sinks;
  return sinks;
}

std::atomic<bool> enabled{false};

void Write(LogLevel level, std::string_view text) {
  if (!enabled) return;
  // Copied so that a sink may log, add or remove sinks while it runs.
  std::vector<std::pair<int, LogSink>> receivers;
  {
    Sinks& sinks = TheSinks();
    std::lock_guard lock(sinks.mutex);
    receivers = sinks.list;
  }
  for (const auto& [id, sink] : receivers) sink(level, text);
}

}  // namespace

void SetLogEnabled(bool on) { enabled = on; }
bool IsLogEnabled() { return enabled; }

int AddLogSink(LogSink sink) {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  // Ids count up from 1 and removal does not give them back, so a stale id passed to RemoveLogSink
  // matches no later sink.
  const int id = sinks.nextId++;
  sinks.list.emplace_back(id, std::move(sink));
  return id;
}

void RemoveLogSink(int id) {
  Sinks& sinks = TheSinks();
  std::lock_guard lock(sinks.mutex);
  std::erase_if(sinks.list, [id](const auto& entry) { return entry.first == id; });
}

void LogInfo(std::string_view text) { Write(LogLevel::Info, text); }
void LogError(std::string_view text) { Write(LogLevel::Error, text); }

void WriteLogToStderr(LogLevel level, std::string_view text) {
  // A string_view need not end in a null byte, so the length is passed along, as the int that
  // "%.*s" takes.
  std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::Error ? "error" : "info", static_cast<int>(text.size()),
               text.data());
}

}  // namespace platform
