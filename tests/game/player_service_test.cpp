// The profile screen against the project's own score service, started on loopback with its own
// certificate (which the app's web client trusts, checks on): a new login name registers and is
// stored as the service keeps it, blanks trimmed, Polish letters and an ampersand intact; the
// same name in other letters' case is then taken.
#include <gtest/gtest.h>

#ifdef TELETURNIEJ_SERVER_BINARY

#include "PlayerScreenTesting.h"
#include "ScoreServiceProcess.h"

namespace {

using player_testing::PlayerScreenTest;

class PlayerService : public PlayerScreenTest {
 protected:
  void SetUp() override {
    PlayerScreenTest::SetUp();
    Config::SetServiceBaseAddress(service.BaseUrl());
    caFile = service.CaFile().string();
  }
  ScoreServiceProcess service;
};

TEST_F(PlayerService, ANewNameRegistersAsTheServiceKeepsItAndTheSameNameInAnotherCaseIsThenTaken) {
  OpenForm();
  Fill("Ala", "  Łukasz & Syn  ");
  Register();
  Tick(0.2);
  ASSERT_EQ(Scene(), "game");
  EXPECT_EQ(StoredRow().User_username, "Łukasz & Syn");
  EXPECT_EQ(StoredRow().User_name, "Ala");

  OpenForm(2);  // the profile cleared: another player on the same service
  Fill("Ola", "ŁUKASZ & SYN");
  Register();
  EXPECT_EQ(Message(), "TA NAZWA JEST JUŻ ZAJĘTA");
  EXPECT_EQ(Scene(), "player");
  EXPECT_EQ(StoredRow().User_username, "-");
}

}  // namespace

#endif
