// Quick taps on one place of the game screen: three taps on a cell, the buzzer (START and
// ODPOWIADAM), the wager's OK or an answer make one step of the game, never more, because no
// control that a tap makes active lies under the place tapped.
#include <cmath>
#include <utility>
#include <vector>

#include "GameScreenTesting.h"
#include "engine/App.h"
#include "engine/Scene.h"

namespace game_testing {
namespace {

class QuickTaps : public GameScreenTest {
 protected:
  // Three taps 0.3 s apart on the place where the element is now: the first must reach it, and
  // the game must stand after the third where it stood after the first.
  void TapThrice(const std::string& id) {
    SCOPED_TRACE(id);
    engine::Element& element = *app->ActiveScene().Find(id);
    const engine::Vec2 at = element.WorldPosition();
    ASSERT_EQ(app->Click(at), &element);
    Tick(0.3);
    const Json once = Progress();
    app->Click(at);
    Tick(0.3);
    app->Click(at);
    Tick(0.05);
    EXPECT_EQ(Progress(), once);
  }

  // Everything that a step of the game changes.
  Json Progress() {
    Json s = State();
    Json progress = {{"stage", s["gameStage"]},   {"question", s["currentQuestion"]}, {"window", s["timeEnd"]},
                     {"player", s["currentPlayer"]}, {"counter", s["questionCounter"]}, {"scores", s["playerScore"]},
                     {"done", Rows<Game>("select * from Game where IsDone = 1").size()}};
    for (const char* panel : {"canvasCategory", "canvasQuestion", "canvasGrzybek", "canvasAnswer", "canvasBonus",
                              "blockerAnswer", "answerSeleted[0]", "answerSeleted[1]", "answerSeleted[2]",
                              "answerSeleted[3]"})
      progress[panel] = Visible(panel);
    return progress;
  }

  // The user answers the open question rightly and the board comes back (past the ad break's
  // cover after the second question).
  void AnswerAndReturn() {
    Buzz();
    Answer(RightAnswerButton());
    Tick(4.5);
    ASSERT_TRUE(Visible("canvasCategory"));
  }
};

// What a tap makes active at once, or within a second, lies nowhere under the tapped control.
TEST_F(QuickTaps, NoControlThatATapBringsLiesUnderIt) {
  OpenGame();
  std::vector<std::string> cells, answers;
  for (int n = 1; n <= 9; ++n) cells.push_back(Cell(n));
  for (int k = 0; k < 4; ++k) answers.push_back(AnswerButton(k));
  const std::vector<std::string> buzzer{"grzybek"}, wager{"bonusSlider", "ButtonBonusOK"}, ok{"ButtonBonusOK"};
  const struct {
    const char* step;
    const std::vector<std::string>& tapped;
    const std::vector<std::string>& brought;
  } steps[] = {
      {"START deals the board", buzzer, cells},
      {"a cell opens the buzz window", cells, buzzer},
      {"a wager cell opens the panel", cells, wager},
      {"the buzz opens the answers", buzzer, answers},
      {"OK opens the answers", ok, answers},
  };
  auto rect = [&](const std::string& id) {
    engine::Element& e = *app->ActiveScene().Find(id);
    return std::pair{e.WorldPosition(), e.Size()};
  };
  for (const auto& step : steps)
    for (const std::string& a : step.tapped)
      for (const std::string& b : step.brought) {
        auto [pa, sa] = rect(a);
        auto [pb, sb] = rect(b);
        const bool overlap = std::abs(pa.x - pb.x) < (sa.x + sb.x) / 2 && std::abs(pa.y - pb.y) < (sa.y + sb.y) / 2;
        EXPECT_FALSE(overlap) << step.step << ": " << a << " and " << b;
      }
}

TEST_F(QuickTaps, OnTheStartButtonDealOnlyTheBoard) {
  OpenGame();
  Tick(0.6);
  TapThrice("grzybek");
  EXPECT_EQ(State()["gameStage"], "PLAY");
  EXPECT_TRUE(Visible("canvasCategory"));
}

TEST_F(QuickTaps, OnEveryCellOpenOnlyItsQuestion) {
  OpenAndStart();
  for (int n = 1; n <= 9; ++n) {
    TapThrice(Cell(n));
    EXPECT_EQ(State()["currentQuestion"], n);
    EXPECT_EQ(State()["timeEnd"], 10) << "the buzz window, no buzz";
    if (n < 9) AnswerAndReturn();
  }
}

TEST_F(QuickTaps, OnTheBuzzerOnlyBuzz) {
  OpenAndStart();
  Pick(3);
  TapThrice("grzybek");
  EXPECT_EQ(State()["timeEnd"], 30) << "the user's answer, not yet given";
  EXPECT_TRUE(Visible("canvasAnswer"));
}

TEST_F(QuickTaps, OnAnAnswerAnswerOnce) {
  OpenAndStart();
  for (int k = 0; k < 4; ++k) {
    Pick(k + 1);
    Buzz();
    TapThrice(AnswerButton(k));
    EXPECT_TRUE(Visible("answerSeleted[" + std::to_string(k) + "]"));
    Tick(4.5);
  }
}

TEST_F(QuickTaps, OnTheWagersOkOnlyConfirmTheStake) {
  for (int n : {2, 5, 8}) {  // the middle row, nearest the panel
    SCOPED_TRACE("wager on cell " + std::to_string(n));
    OpenAndStart();
    OnlyWagerAt(n);
    Set("playerScore", {300, 100, 100});
    ASSERT_EQ(Press(Cell(n)), Cell(n));
    Tick(1.1);
    ASSERT_TRUE(Visible("canvasBonus"));
    TapThrice("ButtonBonusOK");
    EXPECT_EQ(State()["timeEnd"], 30) << "the user's answer, not yet given";
  }
}

}  // namespace
}  // namespace game_testing
