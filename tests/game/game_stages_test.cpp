// Stages and the end of a game: a whole first stage into the second, the end of the second
// above and below 200 points, the game-over messages, the advertisement breaks, the exit
// confirmation and the final round's announcement.
#include "GameScreenTesting.h"

namespace game_testing {
namespace {

// Reaches the ends of stages in two ways: by playing boards through presses (Pick, then Buzz, then
// Answer), or by writing scores and counters with Set and calling the game manager directly.
// Either way Tick carries the game on to its timed changes, so many checks depend on the sum of
// the ticks before them. PlayBoard leaves the screen at the returned board, while CountCovers
// samples the cover during the wait. A cover takes the presses meant for what lies below it, so a
// test must wait it out before its next press.
class GameStages : public GameScreenTest {
 protected:
  // The user takes every question of the board in cell order, right or wrong, and waits for
  // the board (and any advertisement cover) to return.
  void PlayBoard(bool right) {
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE("cell " + std::to_string(n));
      Pick(n);
      Buzz();
      Answer(right ? RightAnswerButton() : WrongAnswerButton());
      // The board is back about 3 s after the answer. If a cover came with it, the next Pick would
      // land on the cover, hence the extra wait.
      Tick(3.05);
      if (Visible("canvasLoader")) Tick(1.2);
    }
  }
  // Ticks in steps and counts how often the advertisement cover came up.
  int CountCovers(double seconds) {
    int covers = 0;
    bool was = Visible("canvasLoader");
    for (double t = 0; t < seconds; t += 0.05) {
      Tick(0.05);
      const bool is = Visible("canvasLoader");
      // Counts only the change from hidden to shown, so a cover already up on entry adds nothing
      // and one that stays up over many steps counts once.
      covers += is && !was;
      was = is;
    }
    return covers;
  }
};

TEST_F(GameStages, FirstStageLeadsIntoTheSecond) {
  OpenAndStart();
  PlayBoard(true);
  // The 200 points held before the first question plus 600 for each three cells: 2000.
  EXPECT_EQ(State()["playerScore"][0], 200 + 3 * 600);
  EXPECT_EQ(State()["questionCounter"], 10);
  EXPECT_TRUE(Visible("blockerCategory"));
  Tick(1.0);
  EXPECT_EQ(State()["stage"], 100);
  Tick(0.6);
  Json s = State();
  EXPECT_EQ(s["stage"], 200);
  EXPECT_EQ(s["gameStage"], "START");
  EXPECT_EQ(s["questionCounter"], 0);
  EXPECT_EQ(s["currentChooser"], 0);
  EXPECT_TRUE(Visible("startCloud"));
  EXPECT_EQ(Text("textStart"), "Rozpoczynamy drugi etap!");
  EXPECT_EQ(Text("textGrzybek"), "START");
  EXPECT_FALSE(Visible("canvasCategory"));
  // Lets the cover that comes with the change of stage go away, or it would take the START press.
  Tick(1.2);
  Start();
  for (int n = 1; n <= 9; ++n) {
    EXPECT_TRUE(Visible(Cell(n)));
    EXPECT_EQ(Picture(Cell(n)), "game/kafelek01");
    // The value depends on the cell's place in its group of three: cell 6 gives (5 % 3 + 1) * 200
    // = 600.
    EXPECT_EQ(Text("textQScore[" + std::to_string(n - 1) + "]"), std::to_string(((n - 1) % 3 + 1) * 200));
  }
  Pick(3);
  EXPECT_EQ(State()["score"], 600);
}

TEST_F(GameStages, NegativeFirstStageStillLeadsIntoTheSecond) {
  OpenAndStart();
  PlayBoard(false);
  // 200 - 1800 = -1600: unlike the second stage, the first asks for no minimum score.
  EXPECT_EQ(State()["playerScore"][0], 200 - 3 * 600);
  Tick(1.6);
  EXPECT_EQ(State()["stage"], 200);
}

TEST_F(GameStages, EndOfTheSecondStageDependsOnTwoHundredPoints) {
  struct Case {
    int score;
    bool final;
  };
  // The two sides of the limit. The user leads both opponents in each case, so only the limit
  // decides.
  for (const Case& c : std::vector<Case>{{199, false}, {200, true}}) {
    OpenAndStart();
    Set("stage", 200);
    // Stands for eight questions already played and the ninth open: the board's next return ends
    // the stage, as after a full PlayBoard.
    Set("questionCounter", 9);
    Set("playerScore", {c.score, 100, 100});
    Gm().ShowCategory();
    EXPECT_TRUE(Visible("blockerCategory"));
    // Together with the 0.1 s below, this brackets the change between 1.45 and 1.55 s after the
    // board's return.
    Tick(1.45);
    EXPECT_FALSE(Visible("canvasGameOver"));
    EXPECT_EQ(State()["stage"], 200);
    Tick(0.1);
    EXPECT_EQ(Visible("canvasGameOver"), !c.final) << c.score;
    if (c.final) {
      Json s = State();
      EXPECT_EQ(s["stage"], 300);
      EXPECT_EQ(s["gameStage"], "START");
      EXPECT_TRUE(Visible("startCloud"));
      EXPECT_EQ(Text("textStart"), "Rozpoczynamy finał!");
      EXPECT_EQ(Text("textGrzybek"), "START");
      EXPECT_TRUE(Visible("grzybek"));
      // The START press that deals a board disables this button, so it must be enabled again for
      // the final to begin.
      EXPECT_TRUE(Get("grzybek")["enabled"]);
      for (const char* cover : {"blockerGrzybek", "blockerAnswer", "blockerCategory", "blockerNPC"})
        EXPECT_FALSE(Visible(cover)) << cover;
    } else {
      EXPECT_EQ(Text("textGameOverInfo"), "ŻEBY WZIĄĆ UDZIAŁ W WIELKIM FINALE POTRZEBUJESZ MINIMUM 200 PUNKTÓW");
    }
  }
}

TEST_F(GameStages, GameOverTellsWhoWon) {
  struct Case {
    std::array<int, 3> scores;
    bool reachedFinal;
    std::string message;
    int winnerLight;  // -1: none
    float markerX;
  };
  // The message and the light are separate: at {100, 300, 0} the text speaks of the 200 points,
  // yet opponent 1 is lit. The margin is counted from the user's score, as in 900 - 300 = 600, and
  // a user in the lead lights nobody.
  const std::vector<Case> cases{
      {{300, 500, 200}, true, "WYGRYWA GRACZ NUMER 2 Z WYNIKIEM WIĘKSZYM O 200", 1, 0},
      {{300, 200, 900}, true, "WYGRYWA GRACZ NUMER 3 Z WYNIKIEM WIĘKSZYM O 600", 2, 224},
      {{300, 500, 500}, true, "MAMY REMIS", -1, 0},
      {{700, 700, 100}, true, "MAMY REMIS", -1, 0},
      {{150, 100, 100}, false, "ŻEBY WZIĄĆ UDZIAŁ W WIELKIM FINALE POTRZEBUJESZ MINIMUM 200 PUNKTÓW", -1, 0},
      {{100, 300, 0}, false, "ŻEBY WZIĄĆ UDZIAŁ W WIELKIM FINALE POTRZEBUJESZ MINIMUM 200 PUNKTÓW", 1, 0},
  };
  for (const Case& c : cases) {
    OpenGame();
    Set("playerScore", c.scores);
    // A final question that is not null is what tells the game that the final was reached.
    Set("finalQuestion", c.reachedFinal ? Json(Final{}) : Json(nullptr));
    Gm().ShowGameOver();
    Tick(0.4);
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(Visible("canvasGameOver"));
    EXPECT_EQ(Text("textGameOverInfo"), c.message);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(Text("gameOverScore[" + std::to_string(p) + "]"), std::to_string(c.scores[p]));
      EXPECT_EQ(Picture("gameOverLight[" + std::to_string(p) + "]"), p == c.winnerLight ? "game/win" : "game/light_yellow");
    }
    Json marker = Get("gameOverNames[0]");
    // One marker serves both opponents: it moves to the winner's place and is made transparent
    // when there is none.
    EXPECT_FLOAT_EQ(marker["alpha"].get<float>(), c.winnerLight >= 0 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(marker["x"].get<float>(), c.markerX);
  }
}

TEST_F(GameStages, WinPanelShowsTheUsersScore) {
  OpenGame();
  Set("playerScore", {1700, 300, 200});
  Gm().ShowWin();
  Tick(0.4);
  EXPECT_TRUE(Visible("canvasWin"));
  EXPECT_EQ(Text("winScore"), "1700");
}

TEST_F(GameStages, AdvertisementBreaksComeAfterTheSecondQuestionAndAtTheEndOfTheFirstStage) {
  OpenAndStart();
  int covers = 0;
  for (int n = 1; n <= 9; ++n) {
    Pick(n);
    Buzz();
    Answer(RightAnswerButton());
    // The ninth answer needs longer: about 3 s to the board, 1.5 s to the new stage and just over
    // 1 s of cover, which 4.5 s would cut short.
    const int here = CountCovers(n == 9 ? 6.0 : 4.5);
    EXPECT_EQ(here, n == 2 || n == 9 ? 1 : 0) << "after question " << n;
    covers += here;
  }
  EXPECT_EQ(covers, 2);
  EXPECT_EQ(State()["stage"], 200);
  Start();
  for (int n = 1; n <= 2; ++n) {
    Pick(n);
    Buzz();
    Answer(RightAnswerButton());
    covers += CountCovers(4.5);
  }
  // The third cover follows the second question of the new stage, since the question counter began
  // again from 0.
  EXPECT_EQ(covers, 3);
}

TEST_F(GameStages, BreakCoverTakesEveryPressAndLastsAboutASecond) {
  OpenAndStart();
  Gm().ShowAdLoader();
  Tick(0.2);
  EXPECT_EQ(Press(Cell(4)), "canvasLoader");
  EXPECT_EQ(State()["currentQuestion"], 0);
  // 1.05 s after the call the cover is still up; at 1.15 s it must be gone.
  Tick(0.85);
  EXPECT_TRUE(Visible("canvasLoader"));
  Tick(0.1);
  EXPECT_FALSE(Visible("canvasLoader"));
  EXPECT_EQ(Press(Cell(4)), Cell(4));
}

TEST_F(GameStages, ExitConfirmationOpensAndCloses) {
  OpenAndStart();
  EXPECT_EQ(Press("ButtonGameBack"), "ButtonGameBack");
  EXPECT_TRUE(Visible("canvasExit"));
  // The game goes on behind it, but nothing under it can be pressed.
  EXPECT_NE(Press(Cell(1)), Cell(1));
  EXPECT_EQ(Press("ButtonExitNo"), "ButtonExitNo");
  EXPECT_FALSE(Visible("canvasExit"));
  EXPECT_EQ(Press(Cell(1)), Cell(1));
}

TEST_F(GameStages, PressesOfTheStartButtonDealOneBoard) {
  OpenGame();
  Tick(0.6);
  EXPECT_EQ(Press("grzybek"), "grzybek");
  // Disabled until the next question: a second press deals nothing more.
  EXPECT_FALSE(Get("grzybek")["enabled"]);
  EXPECT_EQ(State()["questionCounter"], 1);
}

}  // namespace
}  // namespace game_testing
