// A question turn on the board: the user's buzz, answers, timeout, the buzz window, the score
// labels and lights, and presses that come when they may not.
#include "GameScreenTesting.h"

namespace game_testing {
namespace {

class GameTurn : public GameScreenTest {
 protected:
  // Cell 3 is the 300-point cell of the first column in the first stage.
  static constexpr int kCell300 = 3;

  int IsDone(int cell) {
    return Rows<Game>("select * from Game where Id = " + std::to_string(cell)).at(0).IsDone;
  }
};

TEST_F(GameTurn, QuestionOpensWithItsAnswersAndTheBuzzWindow) {
  OpenAndStart();
  Pick(kCell300);
  GameManager& gm = Gm();
  Json s = State();
  EXPECT_EQ(s["currentQuestion"], kCell300);
  EXPECT_EQ(s["score"], 300);
  EXPECT_EQ(s["timeEnd"], 10);
  EXPECT_TRUE(s["timerActive"]);
  EXPECT_TRUE(Visible("canvasQuestion"));
  EXPECT_FALSE(Visible("canvasCategory"));
  EXPECT_FALSE(Visible(Cell(kCell300)));
  EXPECT_TRUE(Visible("timerBar"));
  EXPECT_EQ(Text("textGrzybek"), "ODPOWIADAM");
  EXPECT_EQ(Text("questionScore"), "300");

  Game cell = Rows<Game>("select * from Game where Id = 3").at(0);
  Questions q = Rows<Questions>("select * from Questions where Id = " + std::to_string(cell.IdQuestion)).at(0);
  EXPECT_EQ(q.Level, 3);
  EXPECT_EQ(Text("textQuestion"), q.Question);
  EXPECT_EQ(Text("questionHelp"), q.QuestionHelp);
  EXPECT_EQ(Text("questionCategory"), q.Category);
  EXPECT_EQ(gm.rowAnswer, q.A);
  // Without the service object's shuffle switch the answers keep the stored order.
  EXPECT_EQ(Text("answerA"), q.A);
  EXPECT_EQ(Text("answerB"), q.B);
  EXPECT_EQ(Text("answerC"), q.C);
  EXPECT_EQ(Text("answerD"), q.D);
  // Each opponent's moment lies in the fast or the slow band of the buzz window.
  for (int p : {1, 2}) {
    const float t = gm.playerTime[p];
    EXPECT_TRUE((t >= 1.05f && t <= 3.99f) || (t >= 6.05f && t <= 8.99f)) << t;
  }
}

TEST_F(GameTurn, RightAnswerScoresAtOnceAndShowsItASecondLater) {
  OpenAndStart();
  Pick(kCell300);
  Buzz();
  Json s = State();
  EXPECT_EQ(s["timeEnd"], 30);
  EXPECT_EQ(s["currentPlayer"], 0);
  EXPECT_TRUE(Visible("canvasAnswer"));
  EXPECT_FALSE(Visible("canvasGrzybek"));
  EXPECT_TRUE(Visible("lightQuestion[0]"));
  EXPECT_EQ(Picture("lightQuestion[0]"), "game/light_yellow");

  const int right = RightAnswerButton();
  Answer(right);
  EXPECT_EQ(State()["playerScore"][0], 500);
  EXPECT_EQ(Text("textScore[0]"), "200");
  EXPECT_FALSE(State()["timerActive"]);
  EXPECT_EQ(IsDone(kCell300), 1);
  Tick(1.05);
  EXPECT_EQ(Text("textScore[0]"), "500");
  EXPECT_EQ(Picture("lightQuestion[0]"), "game/light_green");
  EXPECT_EQ(Picture("answerSeleted[" + std::to_string(right) + "]"), "game/btn_green");
  EXPECT_FALSE(Visible("canvasCategory"));
  Tick(2.0);
  EXPECT_TRUE(Visible("canvasCategory"));
  EXPECT_FALSE(Visible("canvasQuestion"));
  EXPECT_EQ(State()["currentChooser"], 0);
  EXPECT_EQ(State()["questionCounter"], 2);
  EXPECT_TRUE(Visible("lightStatus[0]"));
  EXPECT_FALSE(Visible("blockerNPC"));
  // The highlights are reset for the next question.
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Visible("answerSeleted[" + std::to_string(k) + "]"));
}

TEST_F(GameTurn, WrongAnswerLosesTheValueAndShowsTheRightOne) {
  OpenAndStart();
  Pick(kCell300);
  Buzz();
  const int right = RightAnswerButton(), wrong = WrongAnswerButton();
  Answer(wrong);
  EXPECT_EQ(State()["playerScore"][0], -100);
  Tick(1.05);
  EXPECT_EQ(Text("textScore[0]"), "-100");
  EXPECT_EQ(Picture("answerSeleted[" + std::to_string(wrong) + "]"), "game/btn_red");
  EXPECT_TRUE(Visible("answerSeleted[" + std::to_string(right) + "]"));
  EXPECT_EQ(Picture("answerSeleted[" + std::to_string(right) + "]"), "game/btn_green");
  EXPECT_EQ(Picture("lightQuestion[0]"), "game/light_red");
  Tick(2.0);
  EXPECT_TRUE(Visible("canvasCategory"));
  EXPECT_EQ(IsDone(kCell300), 1);
}

TEST_F(GameTurn, NoAnswerInThirtySecondsLosesTheValueAndLeavesTheCellOpen) {
  OpenAndStart();
  Pick(kCell300);
  Buzz();
  Tick(29.9);
  EXPECT_TRUE(Visible("canvasAnswer"));
  EXPECT_EQ(State()["playerScore"][0], 200);
  Tick(0.2);
  EXPECT_EQ(State()["playerScore"][0], -100);
  EXPECT_EQ(Text("textScore[0]"), "-100");
  EXPECT_TRUE(Visible("canvasCategory"));
  EXPECT_EQ(State()["questionCounter"], 2);
  EXPECT_EQ(IsDone(kCell300), 0);
  // A late press on an answer finds nothing to press.
  EXPECT_NE(Press(AnswerButton(0)), AnswerButton(0));
  EXPECT_EQ(State()["playerScore"][0], -100);
}

TEST_F(GameTurn, BuzzWindowRunningOutLeavesTheBuzzerOpen) {
  OpenAndStart();
  Pick(kCell300);
  SilenceOpponents();
  Tick(10.2);
  EXPECT_FALSE(State()["timerActive"]);
  EXPECT_TRUE(Visible("grzybek"));
  EXPECT_TRUE(Get("grzybek")["enabled"]);
  Tick(60);
  Buzz();
  EXPECT_EQ(State()["timeEnd"], 30);
  EXPECT_TRUE(Visible("canvasAnswer"));
}

// A second press never judges a second answer, whichever button it is.
TEST_F(GameTurn, OnlyTheFirstAnswerPressCounts) {
  for (int second = 0; second < 4; ++second) {
    OpenAndStart(2);
    Pick(kCell300);
    Buzz();
    Answer(RightAnswerButton());
    EXPECT_EQ(Press(AnswerButton(second)), "blockerAnswer");
    Tick(4);
    Json s = State();
    EXPECT_EQ(s["playerScore"][0], 500) << second;
    EXPECT_EQ(s["questionCounter"], 2) << second;
  }
}

TEST_F(GameTurn, SecondCellPressWhileAQuestionOpensChangesNothing) {
  OpenAndStart();
  ASSERT_EQ(Press(Cell(1)), Cell(1));
  // The board is gone with the question's opening: no second cell can be chosen.
  EXPECT_NE(Press(Cell(5)), Cell(5));
  Tick(0.5);
  EXPECT_EQ(State()["currentQuestion"], 1);
  EXPECT_TRUE(Get(Cell(5))["active"]);
}

TEST_F(GameTurn, RightAnswerIsFoundByTextFirstInButtonOrder) {
  OpenAndStart();
  GameManager& gm = Gm();
  struct Case {
    std::array<std::string, 4> answers;
    std::string text;
    int index;
  };
  for (const Case& c : std::vector<Case>{{{"a", "b", "c", "d"}, "c", 2},
                                         {{"x", "y", "x", "z"}, "x", 0},
                                         {{"a", "b", "c", "d"}, "e", -1},
                                         {{"A", "b", "c", "d"}, "a", -1}}) {
    gm.answersArray = c.answers;
    EXPECT_EQ(gm.GetCorrectSelectedByAnswerText(c.text), c.index) << c.text;
  }
}

TEST_F(GameTurn, TwoAnswersWithTheRightTextBothCount) {
  OpenAndStart();
  Pick(kCell300);
  Buzz();
  // Answer D reads like the right one: pressing it counts as right.
  Do({{"set", {{"GameManager.answersArray", {Gm().rowAnswer, "b", "c", Gm().rowAnswer}}}}});
  Gm().answerD->SetText(Gm().rowAnswer);
  Answer(3);
  EXPECT_EQ(State()["playerScore"][0], 500);
}

TEST_F(GameTurn, QuoteMarkSitsLeftOfTheHelpTextWithinLimits) {
  struct Case {
    std::string help;
    float x;
  };
  for (const Case& c : std::vector<Case>{{"", -20}, {std::string(400, 'W'), -320}}) {
    OpenAndStart();
    Execute("UPDATE Questions SET QuestionHelp = '" + c.help +
            "' WHERE Id = (select IdQuestion from Game where Id = 1)");
    Pick(1);
    EXPECT_FLOAT_EQ(Get("quote")["x"].get<float>(), c.x) << c.help.size();
  }
}

// No step of a turn takes a life: after a wrong answer and a timeout every life light is lit
// and every count still 3, so both opponents keep buzzing.
TEST_F(GameTurn, LivesStayWholeThroughWrongAnswersAndTimeouts) {
  OpenAndStart();
  SilenceOpponents();
  Pick(kCell300);
  Buzz();
  Answer(WrongAnswerButton());
  Tick(3.1);
  Pick(kCell300 - 1);
  Buzz();
  Tick(30.1);
  ASSERT_EQ(State()["questionCounter"], 3);
  EXPECT_EQ(State()["playerLife"], Json::array({3, 3, 3}));
  for (int light = 0; light < 9; ++light)
    EXPECT_TRUE(Visible("lifeLight[" + std::to_string(light) + "]")) << light;
}

// The display operation itself: the light whose place equals the count goes out.
TEST_F(GameTurn, LifeLightsFollowTheCount) {
  OpenAndStart();
  GameManager& gm = Gm();
  struct Case {
    int player, lives, hidden;  // hidden: the life light that goes out, -1 for none
  };
  for (const Case& c : std::vector<Case>{{0, 3, -1}, {0, 2, 2}, {1, 1, 4}, {2, 0, 6}}) {
    gm.playerLife[c.player] = c.lives;
    gm.UpdateLife(c.player);
    for (int i = 0; i < 3; ++i) {
      const int light = 3 * c.player + i;
      EXPECT_EQ(Visible("lifeLight[" + std::to_string(light) + "]"), light != c.hidden)
          << "player " << c.player << " lives " << c.lives;
    }
  }
}

}  // namespace
}  // namespace game_testing
