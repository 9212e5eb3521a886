// The final round from the end press to the result panel: the timed reveal, the answer check,
// the score changes, the decision between win and game over with what a win records, and
// presses at odd moments that must change nothing.
//
//   timeline     every event of the reveal at its moment after the end press; an end press
//                long after the countdown ran out
//   matching     blanks ignored, "?" appended, the last matching answer shown, case and marks kept
//   results      win, tie, loss, all in; the total and the submission only on a win
//   odd presses  end again, a tile, delete or Back while the final panel fades
#include <array>
#include <string>
#include <vector>

#include "FinalRoundTesting.h"

namespace game_testing {
namespace {

class GameReveal : public FinalRoundTest {
 protected:
  // Ticks from the end press to the given moment after it.
  void At(double secondsAfterEnd) {
    Tick(secondsAfterEnd - sinceEnd);
    sinceEnd = secondsAfterEnd;
  }
  void End() {
    EndPress();
    sinceEnd = 0;
  }
  float Alpha(const std::string& id) { return Get(id)["alpha"].get<float>(); }

  double sinceEnd = 0;
};

// ---------------------------------------------------------------------------------------------
// timeline

TEST_F(GameReveal, EveryEventComesAtItsMomentAfterTheEndPress) {
  Composing({1000, 100, 0}, 5);
  Compose("Adam Mickiewicz");
  SeedOpponents({100, 0}, {false, true});
  const int totalBefore = TotalScore();
  Gm().questionHelp->SetText("Podpowiedź ostatniego pytania z planszy");  // as a board question leaves it
  End();

  EXPECT_EQ(Picture("background"), "final/background_final");
  EXPECT_FALSE(Visible("timerBar"));
  EXPECT_FALSE(State()["timerActive"]);
  EXPECT_EQ(Text("textStart"), "Sprawdźmy kto udzielił poprawnej odpowiedzi!");
  EXPECT_TRUE(Visible("blockerGrzybek"));
  EXPECT_FLOAT_EQ(Gm().blockerGrzybek->Alpha(), 1);
  EXPECT_EQ(Text("textFinalEndAnswer"), "Adam Mickiewicz?");
  EXPECT_EQ(Text("textFinalEndUserAnswer"), " Adam Mickiewicz?");
  EXPECT_TRUE(Visible("canvasFinal"));
  At(0.45);
  EXPECT_FALSE(Visible("canvasFinal"));

  At(1.95);
  EXPECT_FALSE(Visible("lightQuestion[2]"));
  At(2.05);  // opponent 2, right with a stake of 0
  EXPECT_TRUE(Visible("lightQuestion[2]"));
  EXPECT_EQ(Picture("lightQuestion[2]"), "game/light_green");
  EXPECT_EQ(Text("textScore[2]"), "0");
  EXPECT_FALSE(Visible("lightQuestion[1]"));
  At(3.05);  // opponent 1, wrong with all its 100
  EXPECT_TRUE(Visible("lightQuestion[1]"));
  EXPECT_EQ(Picture("lightQuestion[1]"), "game/light_red");
  EXPECT_EQ(Text("textScore[1]"), "0");
  EXPECT_FALSE(Visible("canvasQuestion"));
  EXPECT_TRUE(Visible("startCloud"));
  EXPECT_EQ(TotalScore(), totalBefore);

  At(4.05);  // the user's question; the game decided and recorded at once
  EXPECT_TRUE(Visible("canvasQuestion"));
  EXPECT_EQ(Text("textQuestion"), FinalQuestion{}.question);
  EXPECT_EQ(Text("questionCategory"), "Literatura");
  EXPECT_EQ(Text("questionScore"), "500");
  EXPECT_EQ(Text("questionHelp"), "");
  EXPECT_FALSE(Visible("quote"));
  Json s = State();
  EXPECT_EQ(s["finalAnswer"], "AdamMickiewicz?");
  EXPECT_EQ(s["playerScore"], Json({1500, 0, 0}));
  EXPECT_EQ(Text("textScore[0]"), "1000");
  EXPECT_EQ(TotalScore(), totalBefore + 1500);
  At(4.35);
  EXPECT_FALSE(Visible("canvasGrzybek"));
  // The cloud, taller than the question panel, is gone from under it.
  EXPECT_FALSE(Visible("startCloud"));
  EXPECT_FALSE(Visible("textStart"));

  At(5.95);
  EXPECT_FLOAT_EQ(Alpha("canvasFinalUserAnswer"), 0);
  At(6.35);
  EXPECT_FLOAT_EQ(Alpha("canvasFinalUserAnswer"), 1);
  At(7.95);
  EXPECT_FLOAT_EQ(Alpha("canvasFinalAnswer"), 0);
  At(8.35);
  EXPECT_FLOAT_EQ(Alpha("canvasFinalAnswer"), 1);
  At(9.95);
  EXPECT_FLOAT_EQ(Get("canvasFinalUserAnswer")["y"].get<float>(), -220);  // as laid out
  At(10.15);
  EXPECT_EQ(Text("textScore[0]"), "1000");
  EXPECT_FLOAT_EQ(Alpha("lightQuestion[0]"), 0);
  EXPECT_FLOAT_EQ(Gm().winLight->Alpha(), 0);  // its own: the win panel is not shown yet
  At(10.25);
  EXPECT_EQ(Text("textScore[0]"), "1500");
  EXPECT_EQ(Picture("lightQuestion[0]"), "game/light_green");
  EXPECT_GT(Alpha("lightQuestion[0]"), 0);
  At(10.45);
  EXPECT_NEAR(Get("canvasFinalUserAnswer")["y"].get<float>(), -530, 0.5);
  EXPECT_EQ(Picture("winLight"), "game/light_green");
  EXPECT_FLOAT_EQ(Gm().winLight->Alpha(), 1);

  At(12.95);
  EXPECT_FALSE(Visible("canvasWin"));
  At(13.05);
  EXPECT_TRUE(Visible("canvasWin"));
  EXPECT_EQ(Text("winScore"), "1500");
  EXPECT_FALSE(Visible("canvasGameOver"));
  AwaitSubmissions(1);
}

// The 62-s bar only shows the time: long after it has run out the end button still works.
TEST_F(GameReveal, TheEndPressWorksLongAfterTheCountdownRanOut) {
  Composing({1000, 0, 0}, 5);
  Compose("Adam Mickiewicz");
  Tick(70);
  EXPECT_FALSE(State()["timerActive"]);
  EXPECT_TRUE(Visible("finalEnd"));
  End();
  At(13.05);
  EXPECT_TRUE(Visible("canvasWin"));
  EXPECT_EQ(State()["playerScore"][0], 1500);
  AwaitSubmissions(1);
}

// ---------------------------------------------------------------------------------------------
// matching

TEST_F(GameReveal, TheComposedAnswerMatchesIgnoringBlanksOnly) {
  struct Case {
    const char* name;
    std::string answer;  // the accepted answers
    std::string tiles;
    std::vector<std::string> pressed;
    bool right;
    std::string shown;  // the right answer shown at the reveal
  };
  const std::string decoys = ",d1,d2,d3,d4,d5,d6,d7,d8";
  const Case cases[] = {
      {"the second accepted answer", "Adam Mickiewicz,Mickiewicz", "Adam,Mickiewicz,Juliusz,Słowacki" + decoys,
       {"Mickiewicz"}, true, "Mickiewicz?"},
      {"split into tiles elsewhere", "Adam Mickiewicz,Mickiewicz", "Ad,am Mic,kiewicz,Słowacki" + decoys,
       {"Ad", "am Mic", "kiewicz"}, true, "Adam Mickiewicz?"},
      {"one letter in the other case", "Adam Mickiewicz,Mickiewicz", "Adam,mickiewicz,Juliusz,Słowacki" + decoys,
       {"Adam", "mickiewicz"}, false, "Adam Mickiewicz?"},
      {"a letter without its mark", "Łódź", "Lodz,Łódź,Kraków,Gdańsk" + decoys, {"Lodz"}, false, "Łódź?"},
      {"two accepted answers alike: the last is shown", "Jan Sobieski,JanSobieski", "Jan,Sobieski,III,Batory" + decoys,
       {"Jan", "Sobieski"}, true, "JanSobieski?"},
      {"an accepted answer holding a question mark", "Kto?,Nikt", "Kto?,Nikt,Ja,Ty" + decoys, {"Kto?"}, false,
       "Kto??"},
      {"a tile too many", "Adam Mickiewicz,Mickiewicz", "Adam,Mickiewicz,Juliusz,Słowacki" + decoys,
       {"Adam", "Mickiewicz", "Juliusz"}, false, "Adam Mickiewicz?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinalQuestion question;
    question.answer = c.answer;
    question.tiles = c.tiles;
    Composing({600, 100, 100}, 2, question);
    std::string composed;
    for (const std::string& tile : c.pressed) {
      PressTile(tile);
      composed += " " + tile;
    }
    std::erase(composed, '?');
    End();
    EXPECT_EQ(Text("textFinalEndAnswer"), c.shown);
    EXPECT_EQ(Text("textFinalEndUserAnswer"), composed + "?");
    At(4.05);
    EXPECT_EQ(Picture("lightQuestion[0]"), c.right ? "game/light_green" : "game/light_red");
    EXPECT_EQ(State()["playerScore"][0], c.right ? 800 : 400);
    EXPECT_EQ(Picture("winLight"), c.right ? "game/light_green" : "game/swiatlo-jezusa-czerwone");
  }
}

// ---------------------------------------------------------------------------------------------
// results

TEST_F(GameReveal, OnlyAUserStrictlyAheadOfBothWinsAndOnlyAWinIsRecorded) {
  struct Case {
    const char* name;
    std::array<int, 3> scores;
    int slider;
    std::string composed;
    std::array<int, 2> stakes;
    std::array<bool, 2> right;  // opponents 1 and 2
    std::array<int, 3> after;
    bool win;
    std::string info;  // the game-over panel's text
  };
  const Case cases[] = {
      {"right and far ahead: the total rises by the whole final score", {1000, 100, 0}, 5, "Adam Mickiewicz",
       {100, 0}, {false, true}, {1500, 0, 0}, true, ""},
      {"a tie with opponent 1", {900, 1100, 700}, 1, "Mickiewicz", {100, 100}, {false, false}, {1000, 1000, 600},
       false, "MAMY REMIS"},
      {"all in and wrong", {600, 100, 0}, 6, "Adam", {100, 0}, {true, false}, {0, 200, 0}, false,
       "WYGRYWA GRACZ NUMER 2 Z WYNIKIEM WIĘKSZYM O 200"},
      {"all in and wrong, both opponents below 0", {600, -100, -200}, 6, "Adam", {0, 0}, {true, false},
       {0, -100, -200}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Composing(c.scores, c.slider);
    Compose(c.composed);
    SeedOpponents(c.stakes, c.right);
    const int totalBefore = TotalScore();
    End();
    At(13.05);
    EXPECT_EQ(State()["playerScore"], Json(c.after));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(Text("textScore[" + std::to_string(p) + "]"), std::to_string(c.after[p]));
    EXPECT_EQ(Visible("canvasWin"), c.win);
    EXPECT_EQ(Visible("canvasGameOver"), !c.win);
    if (!c.win) {
      EXPECT_EQ(Text("textGameOverInfo"), c.info);
    }
    EXPECT_EQ(TotalScore(), totalBefore + (c.win ? c.after[0] : 0));
    if (c.win) {
      AwaitSubmissions(1);
      ASSERT_TRUE(AwaitOutcome());  // answered: nothing waits for the next case
    } else {
      EXPECT_EQ(Web().ActiveTransfers(), 0);
      EXPECT_EQ(service.Requests(), 0);
    }
    EXPECT_EQ(Waiting(), 0);
    service.Clear();
  }
}

// ---------------------------------------------------------------------------------------------
// odd presses

// The final panel fades for 0.4 s after the end press; whatever is pressed on it then, the
// reveal runs once, with the answer as it was handed in.
TEST_F(GameReveal, PressesWhileTheFinalPanelFadesChangeNothing) {
  struct Case {
    const char* name;
    std::string press;  // "" for none: the reference
  };
  const Case cases[] = {{"nothing", ""},
                        {"end again", "finalEnd"},
                        {"a tile", "Juliusz"},
                        {"delete", "finalDelete"},
                        {"the Back key on a phone", "back"}};
  Json reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform = c.press == "back" ? engine::PlatformId::Android : engine::PlatformId::Desktop;
    Composing({1000, 500, 400}, 5);
    Compose("Adam Mickiewicz");
    const int totalBefore = TotalScore();
    End();
    At(0.2);
    if (c.press == "Juliusz") Press(Tile("Juliusz"));
    else if (c.press == "back") Do({{"key", "back"}});
    else if (!c.press.empty()) Press(c.press);
    At(14);
    // The Back key only opens the exit question, as everywhere in the game.
    EXPECT_EQ(Visible("canvasExit"), c.press == "back");
    const Json s = State();
    EXPECT_EQ(s["finalAnswer"], "AdamMickiewicz?");
    EXPECT_EQ(Text("textFinalEndUserAnswer"), " Adam Mickiewicz?");
    if (c.press.empty()) reference = s;
    EXPECT_EQ(s["npcFinalScore"], reference["npcFinalScore"]);
    EXPECT_EQ(s["playerScore"], reference["playerScore"]);
    const bool win = s["playerScore"][0] > s["playerScore"][1] && s["playerScore"][0] > s["playerScore"][2];
    ASSERT_TRUE(win);  // 1500 against at most 1000 and 800
    EXPECT_EQ(TotalScore(), totalBefore + s["playerScore"][0].get<int>());
    AwaitSubmissions(1);
    ASSERT_TRUE(AwaitOutcome());  // answered: nothing waits for the next case
    service.Clear();
  }
}

}  // namespace
}  // namespace game_testing
