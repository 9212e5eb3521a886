#pragma once
// A reply of the score service, read the forgiving way the screens need it, entry by entry: a
// missing key, a position past the end of `scores`, or a key holding another kind of value than
// the screens read it as (a name that is no text, a score that is no whole number) reads as
// empty text or 0, and every other entry reads as sent. A body that is not a JSON object, a
// `msg` that is no text, or a `scores` that is no list or is longer than any screen shows, is
// no reply at all.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/JsonFwd.h"

namespace protocol {

class ServiceReply {
 public:
  // More entries than a ranking shows is not a reply the app can use.
  static constexpr std::size_t maxEntries = 1000;

  // The reply, or nothing when the body is not one.
  static std::optional<ServiceReply> Parse(std::string_view body);

  ServiceReply(ServiceReply&&) noexcept;
  ServiceReply& operator=(ServiceReply&&) noexcept;
  ~ServiceReply();

  // `msg`, or empty text when there is none.
  std::string Msg() const;
  // The number of entries in `scores` (0 when there is none).
  std::size_t EntryCount() const;
  // Key `key` of entry `index` as text: text as sent, a whole number in plain decimal; empty
  // when missing or of another kind.
  std::string EntryText(std::size_t index, std::string_view key) const;
  // Key `key` of entry `index` as a whole number (a JSON whole number, or decimal digits as text
  // with an optional leading minus); 0 when missing, of another kind, or beyond 64 signed bits.
  std::int64_t EntryNumber(std::size_t index, std::string_view key) const;
  // Key `key` of entry `index` as the digits the service wrote for a whole number, whatever its
  // size; "0" when the key holds anything else; empty when missing.
  std::string EntryNumberText(std::size_t index, std::string_view key) const;

 private:
  explicit ServiceReply(std::unique_ptr<platform::Json> tree);
  const platform::Json* Entry(std::size_t index, std::string_view key) const;

  std::unique_ptr<platform::Json> tree;  // held here so that the headers of its readers stay light
};

}  // namespace protocol
