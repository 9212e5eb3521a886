// Into the final round: the START press at stage 300 draws the final question, shows it, opens
// the wager panel for the final stake, and the OK deals the twelve tiles.
#include <algorithm>

#include "GameScreenTesting.h"

namespace game_testing {
namespace {

class GameFinal : public GameScreenTest {
 protected:
  // The final round announced, with the user at this score and one final question left unseen.
  void AnnouncedFinal(int userScore, const std::string& tiles) {
    OpenGame();
    Execute("UPDATE Final SET IsSeen = 1");
    Execute("UPDATE Final SET IsSeen = 0, Tiles = '" + tiles + "', Question = 'Pytanie finałowe?', "
            "Category = 'Nauka' WHERE Id = 3");
    Tick(0.6);
    Set("playerScore", {userScore, 300, 200});
    Gm().ShowFinal();
    Tick(0.4);
  }
  static std::vector<std::string> Pieces(int count) {
    std::vector<std::string> pieces;
    for (int i = 1; i <= count; ++i) pieces.push_back("k" + std::to_string(i));
    return pieces;
  }
  static std::string Joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const auto& piece : pieces) text += (text.empty() ? "" : ",") + piece;
    return text;
  }
};

TEST_F(GameFinal, StartPressDrawsTheFinalQuestionAndOpensTheStakeLater) {
  AnnouncedFinal(650, Joined(Pieces(14)));
  ASSERT_EQ(Press("grzybek"), "grzybek");
  Json s = State();
  EXPECT_EQ(s["gameStage"], "PLAY");
  EXPECT_EQ(s["finalQuestion"]["Id"], 3);
  // Only the first twelve pieces are dealt.
  EXPECT_EQ(s["tiles"], Json(Pieces(12)));
  EXPECT_EQ(Rows<Final>("select * from Final where Id = 3").at(0).IsSeen, 1);
  EXPECT_EQ(Text("textFinalQuestion"), "Pytanie finałowe?");
  EXPECT_EQ(Text("textFinalCategory"), "Nauka");
  EXPECT_EQ(Text("textFinalScore"), "?");
  EXPECT_TRUE(Visible("canvasFinal"));
  // The header drops in to 1200 of the screen's 1280 pixels, counted from the bottom.
  Tick(1.3);
  EXPECT_NEAR(Get("canvasFinalHeader")["y"].get<float>(), 1200 - 640, 0.5);
  EXPECT_FALSE(Visible("canvasBonus"));
  Tick(1.3);
  EXPECT_TRUE(Visible("canvasBonus"));
  EXPECT_EQ(Get("bonusSlider")["max"], 6);
  Do({{"slide", "bonusSlider"}, {"value", 4}});
  ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
  s = State();
  EXPECT_EQ(s["score"], 400);
  EXPECT_EQ(s["timeEnd"], 62);
  EXPECT_TRUE(Visible("timerBar"));
  EXPECT_EQ(Text("textFinalScore"), "400");
  EXPECT_TRUE(Visible("canvasFinalBody"));
  EXPECT_TRUE(s["tiles"].empty());
  // Every one of the twelve texts is on one tile, in the order drawn.
  std::vector<std::string> dealt;
  for (int i = 0; i < 12; ++i)
    dealt.push_back(Get("buttonsFinal[" + std::to_string(i) + "]")["children"][0]["text"]);
  std::vector<std::string> sorted = dealt, expected = Pieces(12);
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
  EXPECT_NE(dealt, Pieces(12));
  // The tiles appear one after another, 0.1 s apart, after 0.4 s.
  Tick(0.45);
  EXPECT_GT(Get("buttonsFinal[0]")["alpha"].get<float>(), 0);
  EXPECT_FLOAT_EQ(Get("buttonsFinal[11]")["alpha"].get<float>(), 0);
  Tick(2.0);
  EXPECT_FLOAT_EQ(Get("buttonsFinal[11]")["alpha"].get<float>(), 1);
  // The 62-s countdown running out changes nothing.
  Tick(62);
  EXPECT_FALSE(State()["timerActive"]);
  EXPECT_TRUE(Visible("canvasFinalBody"));
}

TEST_F(GameFinal, EmptyPiecesAreKeptAsTheyAre) {
  AnnouncedFinal(300, "a,,b, c ,d,e,f,g,h,i,j,k,l");
  Press("grzybek");
  EXPECT_EQ(State()["tiles"], Json({"a", "", "b", " c ", "d", "e", "f", "g", "h", "i", "j", "k"}));
}

// The bank gives every final question twelve pieces, and each question is drawn once for the
// life of the database file: after the last one the round is dealt with what there is.
TEST_F(GameFinal, FewerThanTwelvePiecesLeaveTheOtherTilesBlank) {
  struct Case {
    const char* name;
    const char* unseenFinal;  // SQL that leaves the rows to draw from
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"no final question left unseen", "UPDATE Final SET IsSeen = 1", {""}},
      {"a final question of three pieces", "UPDATE Final SET Tiles = 'a,b,c' WHERE Id = 3", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnnouncedFinal(300, Joined(Pieces(12)));
    Execute(c.unseenFinal);
    ASSERT_EQ(Press("grzybek"), "grzybek");
    EXPECT_EQ(State()["tiles"], Json(c.pieces));
    Tick(2.6);
    ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
    std::vector<std::string> dealt;
    for (int i = 0; i < 12; ++i)
      dealt.push_back(Get("buttonsFinal[" + std::to_string(i) + "]")["children"][0]["text"]);
    std::vector<std::string> expected = c.pieces;
    expected.resize(12);
    std::sort(dealt.begin(), dealt.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dealt, expected);
    EXPECT_TRUE(State()["tiles"].empty());
    EXPECT_TRUE(Visible("canvasFinalBody"));
  }
}

}  // namespace
}  // namespace game_testing
