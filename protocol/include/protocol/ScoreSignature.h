#pragma once
// The signature of a won game's submission, shared by the app that signs it and the score
// service that checks it: an MD5 digest over the submission's own values and a check value
// that mixes the game's duration with a multiplier both sides hold and nobody sends.
#include <cstdint>
#include <string>

namespace protocol {

// The multiplier both sides hold unless started with another (--signature-multiplier).
inline constexpr std::int32_t builtInSignatureMultiplier = 769'231;

// (end - start) times the multiplier in 32-bit two's-complement: only the low 32 bits of each
// time take part and the product wraps, so a long game can give a negative value.
std::int32_t SignatureCheckValue(std::int64_t start, std::int64_t end, std::int32_t multiplier);

// The values a submission signs, as they stand in its form.
struct SignedScore {
  std::string gender;
  std::string avatar;
  std::string name;      // display name
  std::string username;  // login name
  std::int32_t score = 0;
  std::string id;        // profile identifier
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// "a" + gender + avatar + name + username + score + id + start + end + check value, in plain
// decimal with no separators.
std::string SignedScoreText(const SignedScore& values, std::int32_t multiplier);

// The form's `hash`: 32 lower-case hexadecimal digits.
std::string ScoreSignature(const SignedScore& values, std::int32_t multiplier);

}  // namespace protocol
