#pragma once
// A whole number drawn uniformly from a closed range, the same sequence on every platform.
#include <cstdint>
#include <limits>
#include <random>

inline int UniformWhole(std::mt19937_64& generator, int from, int to) {
  // Rejection sampling keeps every value equally likely, unlike a plain modulo.
  const std::uint64_t span = static_cast<std::uint64_t>(to - from) + 1;
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t limit = max - max % span;
  std::uint64_t x;
  do x = generator();
  while (x >= limit);
  return from + static_cast<int>(x % span);
}
