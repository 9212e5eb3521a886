// The final round up to the end press: the START press at stage 300 draws the final question,
// shows it, opens the wager panel for the final stake, and the OK deals the twelve tiles; tile
// and delete presses compose the answer; the end press shows the stakes and turning markers.
//
//   question and tiles   the draw, the pieces dealt, the final questions coming round again
//   composing            tiles, delete, a tile or the end button during the delete's fade
//   stakes               the opponents' stakes and the all-in images; the turning markers
#include <algorithm>
#include <array>
#include <cmath>

#include "FinalRoundTesting.h"

namespace game_testing {
namespace {

class GameFinal : public FinalRoundTest {
 protected:
  void AnnouncedFinal(int userScore, const std::string& tiles) {
    FinalRoundTest::AnnouncedFinal({userScore, 300, 200}, {.question = "Pytanie finałowe?", .category = "Nauka",
                                                           .tiles = tiles});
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

// Once dropped in, the header's picture and texts lie wholly on the screen: no edge of the
// panel is cut off at the top.
TEST_F(GameFinal, TheDroppedHeaderLiesWhollyOnTheScreen) {
  AnnouncedFinal(650, Joined(Pieces(12)));
  ASSERT_EQ(Press("grzybek"), "grzybek");
  Tick(1.3);
  const Json header = Get("canvasFinalHeader");
  ASSERT_FALSE(header["children"].empty());
  for (const Json& part : header["children"]) {
    const float x = header["x"].get<float>() + part["x"].get<float>();
    const float y = header["y"].get<float>() + part["y"].get<float>();
    const float halfWidth = part["w"].get<float>() / 2, halfHeight = part["h"].get<float>() / 2;
    EXPECT_LE(y + halfHeight, 640) << part.dump();
    EXPECT_GE(y - halfHeight, -640) << part.dump();
    EXPECT_LE(std::fabs(x) + halfWidth, 360) << part.dump();
  }
}

TEST_F(GameFinal, EmptyPiecesAreKeptAsTheyAre) {
  AnnouncedFinal(300, "a,,b, c ,d,e,f,g,h,i,j,k,l");
  Press("grzybek");
  EXPECT_EQ(State()["tiles"], Json({"a", "", "b", " c ", "d", "e", "f", "g", "h", "i", "j", "k"}));
}

TEST_F(GameFinal, AFinalQuestionOfFewerPiecesLeavesTheOtherTilesBlank) {
  AnnouncedFinal(300, "a,b,c");
  ASSERT_EQ(Press("grzybek"), "grzybek");
  EXPECT_EQ(State()["tiles"], Json({"a", "b", "c"}));
  Tick(2.6);
  ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
  std::vector<std::string> dealt;
  for (int i = 0; i < 12; ++i) dealt.push_back(Get("buttonsFinal[" + std::to_string(i) + "]")["children"][0]["text"]);
  std::sort(dealt.begin(), dealt.end());
  EXPECT_EQ(dealt, std::vector<std::string>({"", "", "", "", "", "", "", "", "", "a", "b", "c"}));
  EXPECT_TRUE(State()["tiles"].empty());
  EXPECT_TRUE(Visible("canvasFinalBody"));
}

// Each final question is drawn once; after the last one they all come round again, as the
// board's categories do, so that a final can always be dealt.
TEST_F(GameFinal, AfterEveryFinalQuestionHasBeenPlayedTheyComeRoundAgain) {
  AnnouncedFinal(300, Joined(Pieces(12)));
  Execute("UPDATE Final SET IsSeen = 1");
  const auto all = Rows<Final>("select * from Final");
  ASSERT_GT(all.size(), 1u);
  ASSERT_EQ(Press("grzybek"), "grzybek");
  const int drawn = State()["finalQuestion"]["Id"];
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(State()["tiles"].size(), 12u);
  // The drawn one is marked again; every other one waits unseen.
  for (const Final& row : Rows<Final>("select * from Final")) EXPECT_EQ(row.IsSeen, row.Id == drawn ? 1 : 0) << row.Id;
}

// ---------------------------------------------------------------------------------------------
// composing

TEST_F(GameFinal, TilesComposeTheAnswerAndDeleteClearsItWhole) {
  FinalQuestion question;
  question.tiles = "Adam,Mic?kie,wicz,d,e,f,g,h,i,j,k,l";
  Composing({600, 100, 100}, 2, question);
  EXPECT_FALSE(Visible("finalEnd"));
  EXPECT_FALSE(Visible("finalDelete"));
  PressTile("Adam");
  const std::string adam = Tile("Adam");
  EXPECT_FALSE(Get(adam)["enabled"].get<bool>());
  EXPECT_EQ(Picture(adam), "final/tile_seleted");
  EXPECT_TRUE(Visible("finalEnd"));
  EXPECT_TRUE(Visible("finalDelete"));
  EXPECT_EQ(Text("textFinalAnswer"), " Adam?");
  // A pressed tile takes no second press.
  ASSERT_EQ(Press(adam), adam);
  PressTile("Mic?kie");
  PressTile("wicz");
  // A blank before each text; a question mark inside a text is lost, one stays at the end.
  EXPECT_EQ(Text("textFinalAnswer"), " Adam Mickie wicz?");
  EXPECT_EQ(State()["finalAnswer"], " Adam Mickie wicz?");
  Tick(0.5);
  EXPECT_FLOAT_EQ(Get("finalEnd")["alpha"].get<float>(), 1);

  ASSERT_EQ(Press("finalDelete"), "finalDelete");
  EXPECT_EQ(Text("textFinalAnswer"), "");
  EXPECT_EQ(State()["finalAnswer"], "");
  for (int i = 0; i < 12; ++i) {
    const std::string tile = "buttonsFinal[" + std::to_string(i) + "]";
    EXPECT_TRUE(Get(tile)["enabled"].get<bool>()) << tile;
    EXPECT_EQ(Picture(tile), "final/tile_answer") << tile;
  }
  Tick(0.3);
  EXPECT_TRUE(Visible("finalEnd"));  // still fading out
  Tick(0.3);
  EXPECT_FALSE(Visible("finalEnd"));
  EXPECT_FALSE(Visible("finalDelete"));
  PressTile("wicz");
  EXPECT_EQ(Text("textFinalAnswer"), " wicz?");
  EXPECT_TRUE(Visible("finalEnd"));
  EXPECT_TRUE(Visible("finalDelete"));
}

// Were the delete's fade left running, it would hide the end and delete buttons under the new
// answer: a tile pressed during it brings them back to stay.
TEST_F(GameFinal, ATilePressedWhileTheDeleteFadesKeepsTheButtons) {
  Composing({600, 100, 100}, 2);
  PressTile("Adam");
  Tick(0.5);
  ASSERT_EQ(Press("finalDelete"), "finalDelete");
  Tick(0.2);
  PressTile("Mickiewicz");
  Tick(1.0);
  for (const char* id : {"finalEnd", "finalDelete"}) {
    EXPECT_TRUE(Visible(id)) << id;
    EXPECT_FLOAT_EQ(Get(id)["alpha"].get<float>(), 1) << id;
  }
  EXPECT_FLOAT_EQ(Get("finalEnd")["children"][0]["alpha"].get<float>(), 1);
  EXPECT_EQ(Text("textFinalAnswer"), " Mickiewicz?");
}

// The end button still shows while the delete fades it out, but with nothing composed it hands
// in nothing: the round goes on, and the next answer is handed in as usual.
TEST_F(GameFinal, TheEndButtonPressedWhileTheDeleteFadesDoesNothing) {
  Composing({600, 100, 100}, 2);
  PressTile("Adam");
  Tick(0.5);
  ASSERT_EQ(Press("finalDelete"), "finalDelete");
  Tick(0.2);
  ASSERT_EQ(Press("finalEnd"), "finalEnd");
  Tick(1.0);
  EXPECT_TRUE(Visible("canvasFinal"));
  EXPECT_FALSE(Visible("finalEnd"));
  EXPECT_TRUE(Get("buttonsFinal[0]")["enabled"].get<bool>());
  EXPECT_EQ(Text("textFinalAnswer"), "");
  EXPECT_EQ(Text("textFinalEndUserAnswer"), "");
  PressTile("Mickiewicz");
  EndPress();
  Tick(0.5);
  EXPECT_FALSE(Visible("canvasFinal"));
  EXPECT_EQ(Text("textFinalEndUserAnswer"), " Mickiewicz?");
}

// ---------------------------------------------------------------------------------------------
// stakes

TEST_F(GameFinal, StakesShowAsNumbersOrAsAllIn) {
  struct Case {
    const char* name;
    std::array<int, 3> scores;
    int slider;
    std::array<int, 3> stakes;      // expected: the user's and the opponents'
    std::array<bool, 3> allIn;      // the all-in image instead of the number
  };
  const Case cases[] = {
      {"user at 650 stakes at most 600; opponents at 100 and 0 stake all", {650, 100, 0}, 6, {600, 100, 0},
       {false, true, true}},
      {"user at 600 with the slider at 6 stakes all; an opponent below 0 stakes 0", {600, -200, 100}, 6,
       {600, 0, 100}, {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Composing(c.scores, c.slider);
    EXPECT_EQ(Get("bonusSlider")["max"], 6);
    PressTile("Adam");
    EndPress();
    Json s = State();
    for (int p = 0; p < 3; ++p) {
      const std::string image = "imageFinalZuchwal[" + std::to_string(p) + "]";
      const std::string label = "textFinalScoreStake[" + std::to_string(p) + "]";
      EXPECT_EQ(p == 0 ? s["score"].get<int>() : s["npcFinalScore"][p].get<int>(), c.stakes[p]) << p;
      EXPECT_EQ(Visible(image), c.allIn[p]) << image;
      EXPECT_EQ(Visible(label), !c.allIn[p]) << label;
      if (!c.allIn[p]) {
        EXPECT_EQ(Text(label), std::to_string(c.stakes[p])) << label;
      }
    }
  }
}

// An opponent at s points of 100 or more stakes a whole number of hundreds from 100 to s.
TEST_F(GameFinal, AnOpponentsStakeIsDrawnInHundredsUpToItsScore) {
  Composing({600, 300, 500}, 2);
  std::array<std::array<int, 6>, 3> seen{};
  for (int draw = 0; draw < 400; ++draw) {
    Gm().AI_GetFinalScore();
    for (int p : {1, 2}) {
      const int stake = Gm().npcFinalScore[p];
      ASSERT_EQ(stake % 100, 0);
      ASSERT_GE(stake, 100);
      ASSERT_LE(stake, Gm().playerScore[p]);
      ++seen[p][stake / 100];
    }
  }
  for (int h = 1; h <= 3; ++h) EXPECT_GT(seen[1][h], 0) << h;
  for (int h = 1; h <= 5; ++h) EXPECT_GT(seen[2][h], 0) << h;
}

TEST_F(GameFinal, TheEndPressTurnsEveryPlayersMarker) {
  Composing({600, 100, 100}, 2);
  PressTile("Adam");
  EndPress();
  Tick(0.3);
  EXPECT_FALSE(Visible("textUserName"));
  std::array<float, 3> before{};
  for (int p = 0; p < 3; ++p) {
    const Json loader = Get("playerLoader[" + std::to_string(p) + "]");
    EXPECT_TRUE(loader["visible"].get<bool>()) << p;
    EXPECT_FLOAT_EQ(loader["alpha"].get<float>(), 1) << p;
    EXPECT_FLOAT_EQ(loader["y"].get<float>(), -81) << p;
    EXPECT_FLOAT_EQ(Get("playerNameImage[" + std::to_string(p) + "]")["alpha"].get<float>(), 0) << p;
    before[p] = Gm().playerLoader[p]->Rotation();
  }
  // One full turn every 5 s: a quarter turn in 1.25 s.
  Tick(1.25);
  for (int p = 0; p < 3; ++p) {
    const float turned = std::fmod(before[p] - Gm().playerLoader[p]->Rotation() + 720.0f, 360.0f);
    EXPECT_NEAR(turned, 90, 1) << p;
  }
}

}  // namespace
}  // namespace game_testing
