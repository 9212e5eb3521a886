// The books of slow clients on the service's clock: the allowance from the start and from each
// reply, none while a request is served, each late connection reported once, closed ones gone.
#include "server/ConnectionDeadlines.h"

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<server::ConnectionDeadlines::Id>;

TEST(ConnectionDeadlinesTest, EachConnectionHasTheAllowanceFromItsStartOrItsLastReply) {
  server::ConnectionDeadlines deadlines(5);
  deadlines.Allow(1, 100);
  deadlines.Allow(2, 101);
  deadlines.Allow(3, 102);
  EXPECT_EQ(deadlines.Late(104.9), Ids{});
  EXPECT_EQ(deadlines.Late(105), Ids{1});
  EXPECT_EQ(deadlines.Late(105), Ids{});  // reported once
  deadlines.Allow(2, 105.5);              // a reply: the allowance again
  EXPECT_EQ(deadlines.Late(107), Ids{3});
  EXPECT_EQ(deadlines.Late(110.4), Ids{});
  EXPECT_EQ(deadlines.Late(110.5), Ids{2});
  EXPECT_EQ(deadlines.Watched(), 0u);
}

TEST(ConnectionDeadlinesTest, AServedRequestHasNoDeadlineAndAClosedConnectionIsForgotten) {
  server::ConnectionDeadlines deadlines(5);
  deadlines.Allow(1, 0);
  deadlines.Allow(2, 0);
  deadlines.Serving(1);
  deadlines.Closed(2);
  EXPECT_EQ(deadlines.Late(1e9), Ids{});
  EXPECT_EQ(deadlines.Watched(), 0u);
  deadlines.Allow(1, 1000);  // its reply left
  EXPECT_EQ(deadlines.Watched(), 1u);
  EXPECT_EQ(deadlines.Late(1005), Ids{1});
}

}  // namespace
