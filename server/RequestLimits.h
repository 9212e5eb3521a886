#pragma once
// What one request may hold; RequestParser holds requests to it.
#include <cstddef>

namespace server {

struct RequestLimits {
  std::size_t headBytes = 8 * 1024;  // the request line and the header lines with their ends
  std::size_t headLines = 64;
  std::size_t bodyBytes = 8 * 1024;
};

}  // namespace server
