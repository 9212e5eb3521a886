// The kept replies of reads on the service's clock: served for the rest of their second, never
// after a write, and never kept when a write ended while they were read.
#include "server/ReplyCache.h"

#include <gtest/gtest.h>

namespace {

const std::string ranking = "/zuchwal/API_TEST/ranking.php?system=a&time=d";

TEST(ReplyCacheTest, AReplyServesForTheRestOfItsSecond) {
  server::ReplyCache cache;
  EXPECT_EQ(cache.Find(ranking, 100.2), std::nullopt);
  cache.Keep(ranking, cache.Begin(100.2), "a");
  EXPECT_EQ(cache.Find(ranking, 100.99), "a");
  EXPECT_EQ(cache.Find("/zuchwal/API_TEST/top.php?system=a", 100.5), std::nullopt);  // by request
  EXPECT_EQ(cache.Find(ranking, 101.0), std::nullopt);
}

TEST(ReplyCacheTest, AWriteEndsEveryKeptReplyAndKeepsOutThoseReadMeanwhile) {
  server::ReplyCache cache;
  cache.Keep(ranking, cache.Begin(100), "before");
  const server::ReplyCache::Ticket during = cache.Begin(100);
  cache.Wrote();
  EXPECT_EQ(cache.Find(ranking, 100), std::nullopt);
  cache.Keep(ranking, during, "maybe without the write");
  EXPECT_EQ(cache.Find(ranking, 100), std::nullopt);
  cache.Keep(ranking, cache.Begin(100), "after");
  EXPECT_EQ(cache.Find(ranking, 100), "after");
}

}  // namespace
