#include "platform/ServiceReply.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ServiceReply;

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
  EXPECT_EQ(reply->EntryText(0, "avatar"), "3");
  EXPECT_EQ(reply->EntryNumber(1, "score"), -40);
  EXPECT_EQ(reply->EntryText(1, "score"), "-40");
  EXPECT_EQ(reply->EntryNumber(1, "avatar"), 5);
  // A missing key and a position past the end read as empty text and 0.
  EXPECT_EQ(reply->EntryText(2, "gender"), "");
  EXPECT_EQ(reply->EntryNumber(2, "score"), 0);
  EXPECT_EQ(reply->EntryText(7, "username"), "");
  EXPECT_EQ(reply->EntryNumber(7, "score"), 0);
}

TEST(ServiceReplyTest, AReplyWithoutMessageOrScoresReadsEmpty) {
  auto reply = ServiceReply::Parse(R"({"other": 1})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Msg(), "");
  EXPECT_EQ(reply->EntryCount(), 0u);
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
      R"({"msg": "ok", "scores": ["Łucja"]})",            // an entry that is not an object
      R"({"msg": "ok", "scores": [{"username": 7}]})",
      R"({"msg": "ok", "scores": [{"score": "dużo"}]})",  // a score that is no number
      R"({"msg": "ok", "scores": [{"avatar": 2.5}]})",
      huge,
  };
  for (const std::string& body : bodies) EXPECT_FALSE(ServiceReply::Parse(body)) << body.substr(0, 60);
}

}  // namespace
