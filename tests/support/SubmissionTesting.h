#pragma once
// What a test reads from a won game's submission, computed apart from the app: the form body
// decoded into its pairs, and the pairs the app must send, signed with the test's own MD5
// (OpenSSL's digest directly) and its own 32-bit wrap of the check value.
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace submission_testing {

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline int HexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// One name or value of an HTML form body: "+" a blank, "%XX" a byte.
inline std::string FormDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The body's name=value pairs in order.
inline Pairs DecodeForm(const std::string& body) {
  Pairs fields;
  for (std::size_t start = 0; start <= body.size();) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string piece = body.substr(start, end - start);
    const std::size_t equals = piece.find('=');
    fields.emplace_back(FormDecode(piece.substr(0, equals)), FormDecode(piece.substr(equals + 1)));
    start = end + 1;
  }
  return fields;
}

inline std::string Md5Of(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
  return out;
}

// (e - s) times the multiplier on 32 bits, read as signed.
inline std::int32_t CheckValue(std::int64_t s, std::int64_t e, std::int32_t multiplier) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(e - s) * static_cast<std::uint32_t>(multiplier));
}

struct Submitted {
  std::string gender, avatar, name, username;
  int score = 0;
  std::string id;
  std::int64_t s = 0, e = 0;
};

// The saveScore form the app must send for these values.
inline Pairs ExpectedForm(const Submitted& v, std::int32_t multiplier) {
  const std::string signedText = "a" + v.gender + v.avatar + v.name + v.username + std::to_string(v.score) + v.id +
                                 std::to_string(v.s) + std::to_string(v.e) +
                                 std::to_string(CheckValue(v.s, v.e, multiplier));
  return {{"lang", "pl"},       {"gender", v.gender}, {"avatar", v.avatar},
          {"name", v.name},     {"username", v.username}, {"system", "a"},
          {"score", std::to_string(v.score)}, {"id", v.id}, {"hash", Md5Of(signedText)},
          {"s", std::to_string(v.s)}, {"e", std::to_string(v.e)}};
}

}  // namespace submission_testing
