/*
 * Signs a score by joining its values and a check value into one text and hashing that with MD5.
 * Any change to the order or the decimal form changes the digest.
 */
#include "protocol/ScoreSignature.h"

#include "platform/Md5.h"

namespace protocol {

std::int32_t SignatureCheckValue(std::int64_t start, std::int64_t end, std::int32_t multiplier) {
  // Unsigned arithmetic wraps by definition; the conversion back to signed is modular (C++20).
  const auto elapsed = static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(start);
  // With multiplier 769231, 60 seconds give 46153860, while 3000 give 2307693000, which wraps to
  // -1987274296.
  return static_cast<std::int32_t>(elapsed * static_cast<std::uint32_t>(multiplier));
}

std::string SignedScoreText(const SignedScore& values, std::int32_t multiplier) {
  return "a" + values.gender + values.avatar + values.name + values.username +
         std::to_string(values.score) + values.id + std::to_string(values.start) +
         std::to_string(values.end) +
         std::to_string(SignatureCheckValue(values.start, values.end, multiplier));
}

std::string ScoreSignature(const SignedScore& values, std::int32_t multiplier) {
  return platform::Md5Hex(SignedScoreText(values, multiplier));
}

}  // namespace protocol
