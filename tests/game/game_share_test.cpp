// Sharing a result: the UDOSTĘPNIJ button of the win and game-over panels puts a short text on
// the clipboard (the headless one keeps it for the console) and its line on the panel says so.
// The games are played through the screen as a player would, question by question.
#include <cstdlib>
#include <optional>

#include "FinalRoundTesting.h"

namespace game_testing {
namespace {

// What the user does with each cell of a stage, in cell order: 'r' buzzes and answers right,
// 'w' buzzes and answers wrong, 'o' leaves the question to opponent 1, who answers it wrong
// (so the user keeps choosing).
using StagePlan = std::string;

struct FinalPlan {
  int stakeHundreds;
  std::string words;  // the tiles pressed
};

class GameShare : public FinalRoundTest {
 protected:
  void SetUp() override {
    FinalRoundTest::SetUp();
    if (const char* tz = std::getenv("TZ")) savedTz = tz;
    // 14 November 2023, 22:13 UTC at the game's start is already the 15th there.
    setenv("TZ", "Pacific/Kiritimati", 1);
  }
  void TearDown() override {
    FinalRoundTest::TearDown();
    if (savedTz) setenv("TZ", savedTz->c_str(), 1);
    else unsetenv("TZ");
  }

  // A whole game from the START press to its result panel.
  void PlayGame(const StagePlan& first, const StagePlan& second, const std::optional<FinalPlan>& final) {
    BeginGame();
    PlayOn(first, second, final);
  }
  // A new game at its first board.
  void BeginGame() {
    OpenGame();
    OnlyFinalQuestion({});
    Tick(0.6);
    Start();
  }
  void PlayOn(const StagePlan& first, const StagePlan& second, const std::optional<FinalPlan>& final) {
    PlayStage(first);
    Tick(2.8);  // the break's cover, then the second stage's announcement
    Start();
    PlayStage(second);
    if (final) PlayFinal(*final);
    else Tick(1.6);
  }
  void PlayStage(const StagePlan& plan) {
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE("cell " + std::to_string(n) + " of " + plan);
      Pick(n);
      if (plan[n - 1] == 'o') {
        Set("playerTime", {GameManager::noTime, 1.5, GameManager::noTime});
        Tick(1.2);
        ASSERT_EQ(State()["currentPlayer"], 1);
        SeedSoThat([](GameManager& gm) { return gm.Draw(0, 100) >= 77; });
        Tick(2.05);
      } else {
        Buzz();
        Answer(plan[n - 1] == 'r' ? RightAnswerButton() : WrongAnswerButton());
      }
      Tick(3.05);
      if (Visible("canvasLoader")) Tick(1.2);
    }
  }
  void PlayFinal(const FinalPlan& final) {
    Tick(2.0);  // the final round's announcement
    ASSERT_EQ(Press("grzybek"), "grzybek");
    Tick(2.6);
    Do({{"slide", "bonusSlider"}, {"value", final.stakeHundreds}});
    ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
    Tick(2.0);
    Compose(final.words);
    EndPress();
    Tick(13.1);
  }

  Json Clipboard() { return Do({{"clipboard", true}})["text"]; }

  std::optional<std::string> savedTz;
};

TEST_F(GameShare, TheTextTellsTheDateTheResultTheScoreAndEachQuestionByStage) {
  const std::string sp = "\u00a0";  // the Polish group separator
  struct Case {
    const char* name;
    StagePlan first, second;
    std::optional<FinalPlan> final;
    const char* panel;  // the share button that shows
    std::string text;
  };
  const Case cases[] = {
      {"won",
       "rworrroow",
       "rrrooorro",
       FinalPlan{5, "Adam Mickiewicz"},
       "ButtonShare[0]",
       "Teleturniej 15.11.2023: wygrana, 2" + sp + "700 pkt.\n"
       "Etap 1: ✓✗·✓✓✓··✗ | Etap 2: ✓✓✓···✓✓· | Finał: ✓"},
      {"lost at the second stage",
       "wwwwwwwww",
       "ooooooooo",
       std::nullopt,
       "ButtonShare[1]",
       "Teleturniej 15.11.2023: przegrana, -1" + sp + "600 pkt.\n"
       "Etap 1: ✗✗✗✗✗✗✗✗✗ | Etap 2: ·········"},
      {"final lost",
       "rrrrrrrrr",
       "ooooooooo",
       FinalPlan{20, "Juliusz Słowacki"},
       "ButtonShare[1]",
       "Teleturniej 15.11.2023: przegrana, 0 pkt.\n"
       "Etap 1: ✓✓✓✓✓✓✓✓✓ | Etap 2: ········· | Finał: ✗"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayGame(c.first, c.second, c.final);
    const std::string line = c.panel == std::string("ButtonShare[0]") ? "shareConfirmation[0]" : "shareConfirmation[1]";
    ASSERT_TRUE(Visible(c.panel));
    EXPECT_EQ(Text(line), "");
    EXPECT_EQ(Clipboard(), nullptr);
    ASSERT_EQ(Press(c.panel), c.panel);
    EXPECT_EQ(Clipboard(), c.text);
    EXPECT_EQ(Text(line), "SKOPIOWANO DO SCHOWKA");
    if (c.final && c.panel == std::string("ButtonShare[0]")) {
      EXPECT_TRUE(AwaitOutcome());
    }
  }
}

TEST_F(GameShare, NoShareButtonTakesAPressDuringTheGameAndASecondPressCopiesTheSameText) {
  BeginGame();
  for (const char* button : {"ButtonShare[0]", "ButtonShare[1]"})
    EXPECT_NE(Press(button), button) << "no result panel is on screen yet";
  EXPECT_EQ(Clipboard(), nullptr);

  PlayOn("rrrrrrrrr", "wwwwwwwww", std::nullopt);  // 2 000 − 3 600: below 200 after the second stage
  ASSERT_TRUE(Visible("canvasGameOver"));
  ASSERT_EQ(Press("ButtonShare[1]"), "ButtonShare[1]");
  const Json first = Clipboard();
  ASSERT_TRUE(first.is_string());
  Tick(30);  // the wall clock moves on; the panel stays
  ASSERT_EQ(Press("ButtonShare[1]"), "ButtonShare[1]");
  EXPECT_EQ(Clipboard(), first);
  EXPECT_EQ(Text("shareConfirmation[1]"), "SKOPIOWANO DO SCHOWKA");
  EXPECT_EQ(Text("shareConfirmation[0]"), "");
}

}  // namespace
}  // namespace game_testing
