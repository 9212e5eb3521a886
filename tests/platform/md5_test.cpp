/*
 * Compares the digests of fixed texts with known values written as 32 lower-case hex digits, so a
 * change of letter case fails as well.
 */
#include "platform/Md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5Test, DigestsMatchKnownVectors) {
  struct Case {
    const char* text;
    const char* digest;
  };
  // The 80 digits exceed one 64-byte block and check that state carries over to the next.
  const Case cases[] = {
      // the test suite of the MD5 definition
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // UTF-8 bytes of Polish letters
      {"żółć", "c48d1fc5c77638bda0e045b39e973e13"},
      {"Zażółć gęślą jaźń", "25af8716284fc8efbab13dbb3b517085"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Md5Hex(c.text), c.digest) << c.text;
}

}  // namespace
