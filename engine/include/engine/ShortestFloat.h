#pragma once
// Floats for JSON replies (the console's element and controller state): the shortest decimal that reads back as the float, so that 0.1f
// shows as 0.1 and not as 0.10000000149011612.
#include <charconv>
#include <cstdlib>

namespace engine {

inline double ShortestDouble(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  if (error != std::errc()) return value;
  *end = '\0';
  return std::strtod(buffer, nullptr);
}

}  // namespace engine
