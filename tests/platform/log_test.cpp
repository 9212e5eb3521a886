/*
 * Checks that log lines reach the registered sinks only while the log is enabled, and that the set
 * of sinks may change while a line is being delivered. The switch and the sinks outlast a single
 * test, so each test removes its sinks and the fixture turns the log off. A sink left behind would
 * hold references to dead locals.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::LogLevel;

struct Seen {
  LogLevel level;
  std::string text;
  bool operator==(const Seen&) const = default;
};

class LogTest : public testing::Test {
 protected:
  void TearDown() override { platform::SetLogEnabled(false); }
};

TEST_F(LogTest, SinksReceiveLinesOnlyWhileTheLogIsEnabled) {
  std::vector<Seen> seen;
  const int sink = platform::AddLogSink([&](LogLevel level, std::string_view text) {
    seen.push_back({level, std::string(text)});
  });
  platform::SetLogEnabled(false);
  platform::LogInfo("hidden");
  platform::SetLogEnabled(true);
  EXPECT_TRUE(platform::IsLogEnabled());
  platform::LogInfo("a line for the sinks");
  platform::LogError("a sequence failed");
  platform::RemoveLogSink(sink);
  platform::LogError("after removal");
  EXPECT_EQ(seen, (std::vector<Seen>{{LogLevel::Info, "a line for the sinks"}, {LogLevel::Error, "a sequence failed"}}));
}

TEST_F(LogTest, ASinkMayLogAndRemoveItselfWhileItRuns) {
  platform::SetLogEnabled(true);
  std::vector<std::string> first, second;
  // Captured by reference, because the sink's number is known only once AddLogSink has returned.
  int self = 0;
  self = platform::AddLogSink([&](LogLevel, std::string_view text) {
    first.emplace_back(text);
    // Removal comes before the nested line; otherwise the sink would receive its own line and
    // recurse.
    platform::RemoveLogSink(self);
    platform::LogInfo("from inside");
  });
  const int other = platform::AddLogSink([&](LogLevel, std::string_view text) { second.emplace_back(text); });
  platform::LogInfo("outer");
  platform::LogInfo("later");
  platform::RemoveLogSink(other);
  EXPECT_EQ(first, (std::vector<std::string>{"outer"}));
  // The nested line arrives first, because the first sink logs it before "outer" gets to the
  // second.
  EXPECT_EQ(second, (std::vector<std::string>{"from inside", "outer", "later"}));
}

}  // namespace
