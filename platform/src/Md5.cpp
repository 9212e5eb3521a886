/*
 * Hashes text with OpenSSL's MD5 and spells the digest as 32 lowercase hexadecimal digits, or
 * returns an empty string when the digest call fails.
 */
#include "platform/Md5.h"

#include <openssl/evp.h>

namespace platform {

std::string Md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half comes first: byte 0x4F gives "4f".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
}

}  // namespace platform
