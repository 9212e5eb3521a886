// The score service's reply reader: entries by position, an odd entry read key by key beside
// entries read as sent, whole numbers at the edges of 64 bits, and bodies that are no reply.
#include "protocol/ServiceReply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using protocol::ServiceReply;

TEST(ServiceReplyTest, ReadsEntriesByPositionWithNumbersAsTextOrDigits) {
  auto reply = ServiceReply::Parse(R"({"msg": "ok", "scores": [
      {"username": "Łucja", "score": 1200, "gender": "k", "avatar": 3},
      {"username": "jan & co", "score": "-40", "gender": "m", "avatar": "5"},
      {"username": "bez obrazka"}]})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Msg(), "ok");
  ASSERT_EQ(reply->EntryCount(), 3u);
  EXPECT_EQ(reply->EntryText(0, "username"), "Łucja");
  EXPECT_EQ(reply->EntryNumber(0, "score"), 1200);
  EXPECT_EQ(reply->EntryNumberText(0, "score"), "1200");
  EXPECT_EQ(reply->EntryText(0, "avatar"), "3");
  EXPECT_EQ(reply->EntryNumber(1, "score"), -40);
  EXPECT_EQ(reply->EntryText(1, "score"), "-40");
  EXPECT_EQ(reply->EntryNumber(1, "avatar"), 5);
  // A missing key and a position past the end read as empty text and 0.
  EXPECT_EQ(reply->EntryText(2, "gender"), "");
  EXPECT_EQ(reply->EntryNumber(2, "score"), 0);
  EXPECT_EQ(reply->EntryNumberText(2, "score"), "");
  EXPECT_EQ(reply->EntryText(7, "username"), "");
  EXPECT_EQ(reply->EntryNumber(7, "score"), 0);
  EXPECT_EQ(reply->EntryNumberText(7, "score"), "");
}

TEST(ServiceReplyTest, AReplyWithoutMessageOrScoresReadsEmpty) {
  auto reply = ServiceReply::Parse(R"({"other": 1})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Msg(), "");
  EXPECT_EQ(reply->EntryCount(), 0u);
}

// One odd entry between two entries as the service sends them: the odd one reads as below, its
// neighbours as sent.
TEST(ServiceReplyTest, AnOddEntryReadsKeyByKeyAndTheOthersAsSent) {
  struct Case {
    const char* what;
    std::string entry;  // the middle entry, as JSON
    const char* key;
    std::string text;
    std::int64_t number;
    std::string numberText;  // the digits as written, "0" for no whole number
  };
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  const Case cases[] = {
      {"a score that is no number", R"({"username": "ala", "score": "dużo"})", "score", "dużo", 0, "0"},
      {"a score with a fraction", R"({"score": 2.5})", "score", "", 0, "0"},
      {"a score of digits and a blank", R"({"score": "12 "})", "score", "12 ", 0, "0"},
      {"a score that is a list", R"({"score": [1]})", "score", "", 0, "0"},
      {"a score of null", R"({"score": null})", "score", "", 0, "0"},
      {"a score that is true", R"({"score": true})", "score", "", 0, "0"},
      {"no score", R"({"username": "ala"})", "score", "", 0, ""},
      {"a name that is a number", R"({"username": 7})", "username", "7", 7, "7"},
      {"a name that is an object", R"({"username": {"first": "Ala"}})", "username", "", 0, "0"},
      {"no name", R"({"score": 5})", "username", "", 0, ""},
      {"an avatar with a fraction", R"({"avatar": 2.5})", "avatar", "", 0, "0"},
      {"an entry that is text", R"("Łucja")", "username", "", 0, ""},
      {"an entry that is null", "null", "score", "", 0, ""},
      // The edges of 64 bits: a number above the signed range is never read as a negative one.
      {"the largest signed number", R"({"score": 9223372036854775807})", "score", "9223372036854775807", kMost,
       "9223372036854775807"},
      {"one above it", R"({"score": 9223372036854775808})", "score", "9223372036854775808", 0, "9223372036854775808"},
      {"the largest unsigned number", R"({"score": 18446744073709551615})", "score", "18446744073709551615", 0,
       "18446744073709551615"},
      {"the least signed number", R"({"score": -9223372036854775808})", "score", "-9223372036854775808", kLeast,
       "-9223372036854775808"},
      {"digits above the signed range", R"({"score": "18446744073709551615"})", "score", "18446744073709551615", 0,
       "18446744073709551615"},
      {"digits at the least signed number", R"({"score": "-9223372036854775808"})", "score", "-9223372036854775808",
       kLeast, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reply = ServiceReply::Parse(R"({"msg": "ok", "scores": [)"
                                           R"({"username": "Żaneta", "score": 300, "gender": "k", "avatar": "3"},)" +
                                           c.entry + R"(, {"username": "Ola", "score": "100", "gender": "m", "avatar": 2}]})");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->EntryCount(), 3u);
    EXPECT_EQ(reply->EntryText(1, c.key), c.text);
    EXPECT_EQ(reply->EntryNumber(1, c.key), c.number);
    EXPECT_EQ(reply->EntryNumberText(1, c.key), c.numberText);
    EXPECT_EQ(reply->EntryText(0, "username"), "Żaneta");
    EXPECT_EQ(reply->EntryNumber(0, "score"), 300);
    EXPECT_EQ(reply->EntryText(0, "avatar"), "3");
    EXPECT_EQ(reply->EntryText(2, "username"), "Ola");
    EXPECT_EQ(reply->EntryNumberText(2, "score"), "100");
    EXPECT_EQ(reply->EntryText(2, "gender"), "m");
    EXPECT_EQ(reply->EntryText(2, "avatar"), "2");
  }
}

TEST(ServiceReplyTest, BodiesOfAnotherShapeAreNoReply) {
  const std::string huge = [] {
    std::string list = R"({"msg":"ok","scores":[)";
    for (std::size_t i = 0; i <= ServiceReply::maxEntries; ++i) list += std::string(i ? "," : "") + "{}";
    return list + "]}";
  }();
  const std::string bodies[] = {
      "",
      "<html>502 Bad Gateway</html>",
      R"({"msg": "ok", "scores": [)",                     // cut off
      R"(["ok"])",                                        // a list, not an object
      R"("ok")",
      R"({"msg": 1})",                                    // a number where text is due
      R"({"msg": "ok", "scores": {"0": {}}})",            // an object where the list is due
      R"({"msg": "ok", "scores": "Łucja"})",
      huge,
  };
  for (const std::string& body : bodies) EXPECT_FALSE(ServiceReply::Parse(body)) << body.substr(0, 60);
}

}  // namespace
