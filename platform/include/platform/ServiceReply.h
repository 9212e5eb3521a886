#pragma once
// A reply of the score service, read the forgiving way the screens need it: a missing key, or
// a position past the end of `scores`, reads as empty text or 0. A body that is not a JSON
// object, or whose keys hold values of another kind (an object where the list is due, a
// number where text is due, a list too long for any screen), is no reply at all.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Json.h"

namespace platform {

class ServiceReply {
 public:
  // More entries than a ranking shows is not a reply the app can use.
  static constexpr std::size_t maxEntries = 1000;

  // The reply, or nothing when the body is not one.
  static std::optional<ServiceReply> Parse(std::string_view body);

  // `msg`, or empty text when there is none.
  std::string Msg() const;
  // The number of entries in `scores` (0 when there is none).
  std::size_t EntryCount() const;
  // Key `key` of entry `index` as text: numbers in plain decimal; empty when missing.
  std::string EntryText(std::size_t index, std::string_view key) const;
  // Key `key` of entry `index` as a whole number (a JSON number or decimal digits as text,
  // with a leading minus); 0 when missing.
  std::int64_t EntryNumber(std::size_t index, std::string_view key) const;

 private:
  explicit ServiceReply(Json tree) : tree(std::move(tree)) {}
  const Json* Entry(std::size_t index, std::string_view key) const;

  Json tree;
};

}  // namespace platform
