// The game screen's keys: space and return press the buzzer, 1 to 4 and a to d the answers,
// backspace the final's delete, the arrows and return the board's cells and the wager; each
// only when the same click would act, so a key at the wrong moment does nothing.
#include "GameScreenTesting.h"

namespace game_testing {
namespace {

class GameKeys : public GameScreenTest {
 protected:
  // The id of what took the key, or "" when nothing did.
  std::string Key(const std::string& name) {
    Json hit = Do({{"key", name}})["hit"];
    return hit.is_string() ? hit.get<std::string>() : "";
  }
  // Each key, pressed now, clicks nothing and leaves the game as it was.
  void NothingHappensOn(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      const Json before = State();
      EXPECT_EQ(Key(key), "") << key;
      Tick(0.05);
      Json after = State();
      after["timeStart"] = before["timeStart"];
      EXPECT_EQ(after, before) << key;
    }
  }
};

TEST_F(GameKeys, SpaceStartsAndBuzzesArrowsAndReturnPickACellADigitAnswers) {
  OpenGame();
  Tick(0.6);
  EXPECT_EQ(Key("space"), "grzybek");
  NoWagers();
  Tick(0.5);
  EXPECT_EQ(Key("down"), Cell(1)) << "the top-left cell first";
  EXPECT_EQ(Key("right"), Cell(4));
  EXPECT_EQ(Key("down"), Cell(5));
  Tick(0.05);
  EXPECT_TRUE(Get("keyFocus")["visible"]);
  EXPECT_EQ(Key("return"), Cell(5));
  EXPECT_EQ(State()["currentQuestion"], 5);
  EXPECT_EQ(Key("return"), "grzybek") << "the focused cell is gone: return is the buzzer's";
  EXPECT_EQ(State()["timeEnd"], 30);
  const int right = RightAnswerButton();
  EXPECT_EQ(Key(std::string(1, static_cast<char>('a' + right))), AnswerButton(right));
  EXPECT_EQ(State()["playerScore"][0], 400);
}

TEST_F(GameKeys, KeysAtTheWrongMomentDoNothing) {
  OpenGame();
  Tick(0.6);
  NothingHappensOn({"1", "a", "backspace"});  // before START
}

TEST_F(GameKeys, OnTheBoardOnlyTheCellsAnswerKeys) {
  OpenAndStart();
  NothingHappensOn({"space", "return", "1", "d", "backspace"});
  // An opponent that answered rightly chooses: the board is covered, the arrows find only the
  // back button.
  Pick(2);
  Set("playerTime", {GameManager::noTime, 0.5f, GameManager::noTime});
  Tick(0.2);
  ASSERT_EQ(State()["currentPlayer"], 1);
  SeedSoThat([](GameManager& gm) { return gm.Draw(0, 100) < 77; });
  Tick(5.05);
  ASSERT_TRUE(Visible("blockerNPC"));
  EXPECT_EQ(Key("up"), "ButtonGameBack");
  EXPECT_EQ(Key("right"), "ButtonGameBack");
  EXPECT_EQ(Key("space"), "");
}

TEST_F(GameKeys, DuringTheBuzzWindowNoAnswerAndAfterTheAnswerNoSecond) {
  OpenAndStart();
  Pick(3);
  NothingHappensOn({"1", "b", "backspace"});
  EXPECT_EQ(Key("space"), "grzybek");
  NothingHappensOn({"space"});
  Answer(RightAnswerButton());
  NothingHappensOn({"1", "2", "3", "4", "a", "space"});
}

TEST_F(GameKeys, AnOpponentsTurnTakesNoKeys) {
  OpenAndStart();
  Pick(3);
  Set("playerTime", {GameManager::noTime, 0.0f, GameManager::noTime});
  Tick(0.1);
  ASSERT_EQ(State()["currentPlayer"], 1);
  NothingHappensOn({"space", "return", "1", "c"});
}

TEST_F(GameKeys, TheWagerTakesTheArrowsAndReturnButNotTheBuzzer) {
  OpenAndStart();
  OnlyWagerAt(2);
  Set("playerScore", {400, 100, 100});
  Do({{"press", Cell(2)}});
  NothingHappensOn({"space", "return"});  // the board is covered until the panel comes
  Tick(1.1);
  ASSERT_TRUE(Visible("canvasBonus"));
  NothingHappensOn({"space", "1"});
  EXPECT_EQ(Key("down"), "bonusSlider");
  Key("right");
  Key("right");
  EXPECT_EQ(State()["score"], 300);
  EXPECT_EQ(Key("return"), "ButtonBonusOK") << "return on the slider confirms the stake";
  EXPECT_EQ(State()["timeEnd"], 30);
}

}  // namespace
}  // namespace game_testing
