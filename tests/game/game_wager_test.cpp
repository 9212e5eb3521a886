// The wager: when a hidden wager cell opens the panel, the stake's range and label, the answer
// for the stake, and presses that may not open a second panel.
#include "GameScreenTesting.h"

namespace game_testing {
namespace {

class GameWager : public GameScreenTest {
 protected:
  // A board on which only cell 1 (100 points) hides a wager, with the user at this score.
  void WagerBoard(int userScore) {
    OpenAndStart();
    OnlyWagerAt(1);
    Set("playerScore", {userScore, 100, 100});
  }
  void Slide(double value) { Do({{"slide", "bonusSlider"}, {"value", value}}); }
};

TEST_F(GameWager, WagerCellOpensThePanelASecondLater) {
  WagerBoard(200);
  ASSERT_EQ(Press(Cell(1)), Cell(1));
  EXPECT_EQ(Picture(Cell(1)), "game/bonus");
  EXPECT_FALSE(Visible("textQScore[0]"));
  EXPECT_TRUE(Visible("canvasCategory"));
  // The board is covered: no second cell, and no second panel.
  EXPECT_EQ(Press(Cell(5)), "blockerCategory");
  EXPECT_EQ(Press(Cell(1)), "blockerCategory");
  Tick(0.9);
  EXPECT_FALSE(Visible("canvasBonus"));
  Tick(0.2);
  EXPECT_TRUE(Visible("canvasBonus"));
  EXPECT_FALSE(Get(Cell(1))["active"]);
  Json slider = Get("bonusSlider");
  EXPECT_EQ(slider["min"], 1);
  EXPECT_EQ(slider["max"], 2);
  EXPECT_EQ(slider["value"], 1);
  EXPECT_EQ(State()["score"], 100);
  EXPECT_EQ(Text("bonusInfo"), "O 100");
  EXPECT_EQ(Gm().PendingSequences(), 0u);
}

TEST_F(GameWager, StakeFollowsTheSliderInWholeHundreds) {
  WagerBoard(500);
  Pick(1);
  Tick(1.0);
  struct Step {
    double slide;
    int stake;
  };
  for (const Step& step : std::vector<Step>{{4, 400}, {1, 100}, {2.6, 300}, {9, 500}}) {
    Slide(step.slide);
    EXPECT_EQ(State()["score"], step.stake) << step.slide;
    EXPECT_EQ(Text("bonusInfo"), "O " + std::to_string(step.stake));
  }
}

TEST_F(GameWager, AnsweringForTheStake) {
  struct Case {
    int userScore;
    double slide;
    bool right;
    int after;
  };
  for (const Case& c : std::vector<Case>{{200, 2, true, 400}, {200, 1, false, 100}, {350, 3, false, 50}}) {
    WagerBoard(c.userScore);
    Pick(1);
    Tick(1.0);
    Slide(c.slide);
    ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
    EXPECT_FALSE(Visible("canvasBonus"));
    // A second tap on OK presses nothing.
    EXPECT_EQ(Press("ButtonBonusOK"), "");
    Tick(0.4);
    Json s = State();
    // No buzz window: the answer panel is open at once with the 30-s countdown.
    EXPECT_EQ(s["timeEnd"], 30);
    EXPECT_EQ(s["currentPlayer"], 0);
    EXPECT_TRUE(Visible("canvasAnswer"));
    EXPECT_FALSE(Visible("canvasGrzybek"));
    EXPECT_EQ(Text("questionScore"), std::to_string(static_cast<int>(c.slide) * 100));
    Answer(c.right ? RightAnswerButton() : WrongAnswerButton());
    EXPECT_EQ(State()["playerScore"][0], c.after) << c.userScore << " " << c.slide;
  }
}

TEST_F(GameWager, TimeRunningOutLosesTheStake) {
  WagerBoard(300);
  Pick(1);
  Tick(1.0);
  Slide(3);
  Press("ButtonBonusOK");
  Tick(30.2);
  EXPECT_EQ(State()["playerScore"][0], 0);
}

// When the panel opens, and the slider's range then.
TEST_F(GameWager, PanelOpensOnlyForTheUserWithMoreThanAHundred) {
  struct Case {
    int userScore;
    int currentPlayer;
    bool panel;
    int maximum;
  };
  for (const Case& c : std::vector<Case>{{100, 0, false, 0}, {101, 0, true, 1}, {150, 0, true, 1},
                                         {650, 0, true, 6}, {300, 1, false, 0}, {300, 2, false, 0}}) {
    WagerBoard(c.userScore);
    Set("currentPlayer", c.currentPlayer);
    Pick(1);
    Tick(1.0);
    EXPECT_EQ(Visible("canvasBonus"), c.panel) << c.userScore << "/" << c.currentPlayer;
    if (c.panel) {
      EXPECT_EQ(Get("bonusSlider")["max"], c.maximum);
    } else {
      // An ordinary question, with the buzz window and the cell's value.
      EXPECT_EQ(State()["timeEnd"], 10);
      EXPECT_EQ(State()["score"], 100);
      EXPECT_TRUE(Visible("canvasQuestion"));
    }
  }
}

}  // namespace
}  // namespace game_testing
