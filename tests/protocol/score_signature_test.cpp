#include "protocol/ScoreSignature.h"

#include <gtest/gtest.h>

#include "platform/Md5.h"

namespace {

TEST(ScoreSignatureTest, CheckValueWrapsInThirtyTwoBits) {
  struct Case {
    std::int64_t start, end;
    std::int32_t multiplier;
    std::int32_t expected;
  };
  const Case cases[] = {
      {1'700'000'000, 1'700'000'000, 769'231, 0},           // sent in the second it started
      {1'700'000'000, 1'700'000'600, 769'231, 461'538'600},  // ten minutes, still in range
      {1'700'000'000, 1'700'003'000, 769'231, -1'987'274'296},  // 2'307'693'000 wraps negative
      {0, 1, -5, -5},                                        // a negative multiplier
      // only the low 32 bits of each time take part
      {0x1'0000'0000LL + 10, 0x2'0000'0000LL + 12, 3, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(protocol::SignatureCheckValue(c.start, c.end, c.multiplier), c.expected)
        << c.start << " " << c.end;
}

TEST(ScoreSignatureTest, SignedTextJoinsThePiecesInOrder) {
  const protocol::SignedScore values{"k", "3", "Ała Nowak", "ala & co=1", -250, "1700000000",
                                     1'700'000'000, 1'700'003'000};
  const std::string text = protocol::SignedScoreText(values, 769'231);
  EXPECT_EQ(text, "ak3Ała Nowakala & co=1-250170000000017000000001700003000-1987274296");
  EXPECT_EQ(protocol::ScoreSignature(values, 769'231), platform::Md5Hex(text));
}

}  // namespace
