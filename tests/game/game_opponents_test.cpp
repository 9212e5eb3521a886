// The computer opponents: who buzzes when, the 2-s thinking, right and wrong answers, the pick
// of the next cell, and what the user may press meanwhile.
#include "GameScreenTesting.h"

namespace game_testing {
namespace {

class GameOpponents : public GameScreenTest {
 protected:
  // The user picks cell 2 (200 points) and opponent 1 alone buzzes at 1.5 s.
  void OpponentOneBuzzes() {
    OpenAndStart();
    Pick(2);
    Set("playerTime", {GameManager::noTime, 1.5, GameManager::noTime});
    Tick(1.2);
    ASSERT_EQ(State()["currentPlayer"], 1);
  }
  // The opponent's answer will be right (a draw below 77) or wrong.
  void NextOpponentAnswerIs(bool right) {
    SeedSoThat([right](GameManager& gm) { return (gm.Draw(0, 100) < 77) == right; });
  }
};

TEST_F(GameOpponents, ReactionTimesFollowTheirBands) {
  OpenAndStart();
  GameManager& gm = Gm();
  struct Case {
    int first;      // the band draw: 34 or less is fast
    int seconds;
    int hundredths;
    float time;
  };
  // Each case: reseed so that opponent 1's three draws are the case's, then compare.
  for (const Case& c : std::vector<Case>{{34, 3, 99, 3.99f}, {35, 6, 5, 6.05f}, {0, 1, 5, 1.05f}, {99, 8, 99, 8.99f}}) {
    SeedSoThat([&](GameManager& g) {
      const int a = g.Draw(0, 99);
      if (a != c.first) return false;
      const int w = a <= 34 ? g.Draw(1, 3) : g.Draw(6, 8);
      return w == c.seconds && g.Draw(5, 99) == c.hundredths;
    });
    gm.GetNPCTimes();
    EXPECT_FLOAT_EQ(gm.playerTime[1], c.time) << c.first;
  }
  // An opponent without lives never buzzes and draws nothing.
  gm.playerLife = {3, 0, 0};
  auto before = gm.r;
  gm.GetNPCTimes();
  EXPECT_EQ(gm.playerTime[1], GameManager::noTime);
  EXPECT_EQ(gm.playerTime[2], GameManager::noTime);
  EXPECT_TRUE(before == gm.r);
}

TEST_F(GameOpponents, TheEarlierOpponentBuzzesAndOpponentOneWinsATie) {
  struct Case {
    float t1, t2;
    double frame;  // one frame of this length after the question opens, or 0 for 1/60 s ticks
    int buzzer;
  };
  for (const Case& c : std::vector<Case>{{5.5f, 2.2f, 0, 2}, {2.2f, 5.5f, 0, 1}, {5.5f, 2.2f, 6.0, 1}}) {
    OpenAndStart();
    Pick(2);
    Set("playerTime", {GameManager::noTime, c.t1, c.t2});
    if (c.frame > 0) {
      Frame(c.frame);
    } else {
      Tick(std::min(c.t1, c.t2) - 0.4 - 0.05);
      EXPECT_EQ(State()["timeEnd"], 10);
      Tick(0.1);
    }
    EXPECT_EQ(State()["currentPlayer"], c.buzzer);
    EXPECT_EQ(State()["timeEnd"], 2);
  }
}

TEST_F(GameOpponents, BuzzingOpponentTakesTheQuestionFromTheUser) {
  OpponentOneBuzzes();
  GameManager& gm = Gm();
  EXPECT_TRUE(Visible("canvasCloud"));
  EXPECT_EQ(Text("npcCloudName"), gm.playerName[1]);
  EXPECT_TRUE(Visible("playerLoader[1]"));
  EXPECT_TRUE(Visible("lightQuestion[1]"));
  EXPECT_EQ(Picture("lightQuestion[1]"), "game/light_yellow");
  EXPECT_FALSE(Visible("grzybek"));
  EXPECT_TRUE(Visible("blockerGrzybek"));
  EXPECT_TRUE(Visible("blockerNPC"));
  EXPECT_FALSE(Visible("timerBar"));
  Tick(0.6);
  EXPECT_NEAR(Get("blockerNPC")["alpha"].get<float>(), 0.2, 1e-4);
  EXPECT_NEAR(Get("playerNameImage[1]")["alpha"].get<float>(), 0, 1e-4);

  // The buzzer can no longer be pressed: the press lands on its cover.
  EXPECT_EQ(Press("grzybek"), "blockerGrzybek");
  EXPECT_EQ(State()["currentPlayer"], 1);
  EXPECT_EQ(State()["timeEnd"], 2);
}

TEST_F(GameOpponents, RightOpponentWinsThePointsAndPicksTheNextCell) {
  OpponentOneBuzzes();
  NextOpponentAnswerIs(true);
  Tick(2.05);
  Json s = State();
  EXPECT_EQ(s["playerScore"], Json({200, 300, 100}));
  EXPECT_EQ(s["currentChooser"], 1);
  EXPECT_EQ(Text("textScore[1]"), "300");
  EXPECT_EQ(Picture("lightQuestion[1]"), "game/light_green");
  EXPECT_EQ(Rows<Game>("select * from Game where Id = 2").at(0).IsDone, 1);

  Tick(3.0);  // the board returns, covered while the opponent picks
  EXPECT_TRUE(Visible("canvasCategory"));
  EXPECT_TRUE(Visible("blockerNPC"));
  EXPECT_TRUE(Visible("lightStatus[1]"));
  EXPECT_EQ(Press(Cell(1)), "blockerNPC");

  Tick(2.0);  // the cloud has faded and the picked cell disappears
  EXPECT_FALSE(Visible("canvasCloud"));
  const int picked = State()["currentQuestion"];
  EXPECT_NE(picked, 2);
  EXPECT_FALSE(Get(Cell(picked))["active"]);
  EXPECT_FALSE(Visible("canvasQuestion"));
  Tick(2.0);  // and its question opens, with a fresh buzz window
  EXPECT_TRUE(Visible("canvasQuestion"));
  EXPECT_EQ(State()["timeEnd"], 10);
  EXPECT_FALSE(Visible("blockerNPC"));
  EXPECT_TRUE(Visible("grzybek"));
}

TEST_F(GameOpponents, WrongOpponentLosesThePointsAndTheUserKeepsTheChoice) {
  OpponentOneBuzzes();
  NextOpponentAnswerIs(false);
  Tick(2.05);
  EXPECT_EQ(State()["playerScore"], Json({200, -100, 100}));
  EXPECT_EQ(State()["currentChooser"], 0);
  EXPECT_EQ(Picture("lightQuestion[1]"), "game/light_red");
  Tick(3.0);
  EXPECT_TRUE(Visible("canvasCategory"));
  EXPECT_FALSE(Visible("blockerNPC"));
  EXPECT_FALSE(Visible("blockerGrzybek"));
  Tick(0.3);
  EXPECT_NEAR(Get("playerNameImage[1]")["alpha"].get<float>(), 1, 1e-4);
  // The user picks again.
  EXPECT_EQ(Press(Cell(1)), Cell(1));
  EXPECT_EQ(State()["currentQuestion"], 1);
}

TEST_F(GameOpponents, RightAnswerChanceIsSeventySevenInAHundredAndOne) {
  OpenAndStart();
  GameManager& gm = Gm();
  for (auto [draw, right] : std::vector<std::pair<int, int>>{{76, 1}, {77, 0}, {0, 1}, {100, 0}}) {
    // Copied by name: clang 14 (the sanitizer build) captures no structured binding.
    SeedSoThat([draw = draw](GameManager& g) { return g.Draw(0, 100) == draw; });
    EXPECT_EQ(gm.AI_GetAnswer(1, 1), right) << draw;
  }
}

TEST_F(GameOpponents, NoPickAfterTheLastQuestionOfTheStage) {
  OpponentOneBuzzes();
  NextOpponentAnswerIs(true);
  // As if eight questions had gone before this one, which is the ninth.
  Set("questionCounter", 9);
  Tick(2.05 + 3.0);
  EXPECT_EQ(State()["questionCounter"], 10);
  Tick(2.5);
  EXPECT_EQ(State()["currentQuestion"], 2);
  EXPECT_FALSE(Visible("canvasQuestion"));
}

TEST_F(GameOpponents, AnOpponentPickingAWagerCellPlaysItAsAnOrdinaryQuestion) {
  OpponentOneBuzzes();
  NextOpponentAnswerIs(true);
  Execute("UPDATE Game SET IsBonus = 1");
  Tick(2.05 + 3.0 + 4.0);
  EXPECT_TRUE(Visible("canvasQuestion"));
  EXPECT_FALSE(Visible("canvasBonus"));
  EXPECT_EQ(State()["timeEnd"], 10);
  const int picked = State()["currentQuestion"];
  EXPECT_EQ(State()["score"], ((picked - 1) % 3 + 1) * 100);
}

}  // namespace
}  // namespace game_testing
