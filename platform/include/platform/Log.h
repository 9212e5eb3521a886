#pragma once
// The app's log: info and error lines, switched on at start. A sink (the console, stderr)
// receives every line while the log is enabled.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Error };

using LogSink = std::function<void(LogLevel, std::string_view text)>;

void SetLogEnabled(bool enabled);
bool IsLogEnabled();
// Adds a receiver of every line; returns its number for RemoveLogSink.
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

void LogInfo(std::string_view text);
void LogError(std::string_view text);

// A ready-made sink for AddLogSink: writes each line to stderr, marked with its level.
void WriteLogToStderr(LogLevel level, std::string_view text);

}  // namespace platform
