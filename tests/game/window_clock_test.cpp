// The window's wall clock through the screens that read it: after a stall or a suspended
// machine (the system clock jumps while the frames stay short) the menu's day mark sees the
// new day, and a won game is sent with the moment it was really sent.
//
//   day mark     the menu opened again after the machine slept past midnight
//   submission   a final won after the machine slept an hour in the middle of it
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FinalRoundTesting.h"
#include "MenuScreenTesting.h"
#include "SubmissionTesting.h"

namespace {

constexpr std::int64_t kHour = 3600;

// --- day mark -----------------------------------------------------------------------------------

class WindowClockMenu : public menu_testing::MenuScreenTest {};

TEST_F(WindowClockMenu, TheMenuOpenedAfterTheMachineSleptPastMidnightStartsTheNewDay) {
  windowClock = true;
  Settings row = menu_testing::WithProfile("Ola", 4321);  // the day mark of 24-12-2026
  // 22:00 in Warsaw.
  OpenMenu(row, menu_testing::kChristmasEve + 10 * kHour);
  ASSERT_EQ(Row().Day, "24-12-2026");
  ASSERT_EQ(Row().Total_score, 4321);
  systemClock->now += 10 * kHour;  // asleep until 8:00 the next morning
  Tick(0.25);
  ReopenMenu();
  EXPECT_EQ(Row().Day, "25-12-2026");
  EXPECT_EQ(Row().Total_score, 0);
}

// --- submission ---------------------------------------------------------------------------------

class WindowClockGame : public game_testing::FinalRoundTest {};

TEST_F(WindowClockGame, AGameWonAfterTheMachineSleptIsSentWithTheMomentOfSending) {
  windowClock = true;
  const game_testing::Profile player{.name = "Ala", .gender = "k", .avatar = "3", .username = "ala", .id = "17"};
  Composing({1000, 0, 0}, 5, {}, player);
  Compose("Adam Mickiewicz");
  systemClock->now += kHour;  // the lid closed for an hour before the end press
  EndPress();
  Tick(4.05);
  AwaitSubmissions(1);
  const auto fields = submission_testing::DecodeForm(Submissions().at(0).body);
  const std::int64_t start = kClockAtStart, end = kClockAtStart + kHour;
  EXPECT_EQ(State()["tS"], start);
  EXPECT_EQ(State()["tE"], end);
  EXPECT_EQ(fields, submission_testing::ExpectedForm(
                        {player.gender, player.avatar, player.name, player.username, 1500, player.id, start, end},
                        protocol::builtInSignatureMultiplier));
}

}  // namespace
