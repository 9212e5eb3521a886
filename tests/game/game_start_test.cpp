// A new game: what the screen shows before the START press, the seating of the opponents, the
// loader cover, the START press and the Back key.
#include <set>

#include "GameScreenTesting.h"

namespace game_testing {
namespace {

// Opens a new game and checks it in two ways: the saved state and manager fields on one side, the
// texts, pictures and visibility of the widgets on the other. A game stays in the START stage with
// an empty board until the START press, which moves it to PLAY and deals nine cells. A loader
// cover lies over the screen at first and takes the presses, so time has to pass before START can
// be reached. Seating is random by seed, so its rules are checked over many seeds.
class GameStart : public GameScreenTest {};

TEST_F(GameStart, NewGameWaitsForStartWithThreeSeatedPlayers) {
  OpenGame();
  Json s = State();
  EXPECT_EQ(s["stage"], 100);
  EXPECT_EQ(s["gameStage"], "START");
  EXPECT_EQ(s["playerScore"], Json({200, 100, 100}));
  EXPECT_EQ(s["playerLife"], Json({3, 3, 3}));
  EXPECT_EQ(s["questionCounter"], 0);
  EXPECT_TRUE(s["finalQuestion"].is_null());
  EXPECT_EQ(s["tS"], 1'700'000'000);

  EXPECT_EQ(Text("textGrzybek"), "START");
  EXPECT_TRUE(Visible("grzybek"));
  EXPECT_TRUE(Visible("startCloud"));
  EXPECT_FALSE(Text("textStart").empty());
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(Text("textScore[" + std::to_string(p) + "]"), p == 0 ? "200" : "100");
    // The lights form one flat row, three to a player: player 2's middle light is 3 * 2 + 1 = 7.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Visible("lifeLight[" + std::to_string(3 * p + i) + "]"));
  }
  for (const char* hidden : {"canvasCategory", "canvasQuestion", "canvasAnswer", "canvasBonus", "canvasWin",
                             "canvasGameOver", "canvasExit", "canvasFinal", "canvasCloud", "timerBar"})
    EXPECT_FALSE(Visible(hidden)) << hidden;

  // No board before the START press: every cell is still cleared.
  auto cells = Rows<Game>("select * from Game");
  // The size is asserted first, because the loop below would pass without checking anything on an
  // empty result.
  ASSERT_EQ(cells.size(), 9u);
  for (const Game& cell : cells) EXPECT_EQ(cell.IdQuestion, 0);
}

TEST_F(GameStart, UserSeatShowsTheStoredProfile) {
  OpenGame(5, {"Zenon", "m", "4"});
  EXPECT_EQ(Text("textUserName"), "Zenon");
  EXPECT_EQ(Text("textWinUserName"), "Zenon");
  EXPECT_EQ(Text("gameOverUsername"), "Zenon");
  // The picture name is built from the gender and avatar passed in: "m" and "4" give player_m_4.
  EXPECT_EQ(Picture("playerAvatarImage[0]"), "game/player/player_m_4");
  EXPECT_EQ(Picture("winAvatar"), "game/player/player_m_4");
}

TEST_F(GameStart, LoaderCoverFadesOutAfterFourTenthsOfASecond) {
  OpenGame();
  EXPECT_TRUE(Visible("canvasLoader"));
  Frame(0.4);
  EXPECT_TRUE(Visible("canvasLoader"));
  EXPECT_FLOAT_EQ(Get("canvasLoader")["alpha"].get<float>(), 1);
  // The cover holds full alpha until 0.4 s, then fades over 0.1 s: at 0.45 s it is half gone, and
  // at 0.51 s it is hidden.
  Frame(0.05);
  EXPECT_NEAR(Get("canvasLoader")["alpha"].get<float>(), 0.5, 1e-3);
  Frame(0.06);
  EXPECT_FALSE(Visible("canvasLoader"));
}

TEST_F(GameStart, PressesUnderTheLoaderCoverChangeNothing) {
  OpenGame();
  // Press returns the name of the widget that took the press, here the cover and not the button
  // under it.
  EXPECT_EQ(Press("grzybek"), "canvasLoader");
  EXPECT_EQ(State()["gameStage"], "START");
}

// Seating rules, over many games.
TEST_F(GameStart, OpponentsAreSeatedByTheRulesOverManySeeds) {
  std::set<int> firstAvatars;
  std::set<std::string> fonts;
  bool sawMixedGenders = false, sawSameGender = false;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    OpenGame(seed);
    GameManager& gm = Gm();
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_NE(gm.playerName[1], gm.playerName[2]);
    // The opponents' avatars are neighbours, so they never match: a first avatar of 1 to 4 gives a
    // second of 2 to 5.
    EXPECT_EQ(gm.playerAvatar[2], gm.playerAvatar[1] + 1);
    EXPECT_GE(gm.playerAvatar[1], 1);
    EXPECT_LE(gm.playerAvatar[1], 4);
    firstAvatars.insert(gm.playerAvatar[1]);
    for (int p : {1, 2}) {
      const bool female = gm.playerGender[p] == "k";
      EXPECT_TRUE(female || gm.playerGender[p] == "m");
      // The name and its signature come from the same entry of the table of that gender.
      const auto& names = female ? GameManager::npcNamesFemale : GameManager::npcNamesMale;
      const auto& signs = female ? GameManager::npcSignsFemale : GameManager::npcSignsMale;
      auto entry = std::find(names.begin(), names.end(), gm.playerName[p]) - names.begin();
      // A name missing from the table gives the table's size as its entry. ASSERT leaves the test
      // here, before an entry of 20 or more could index signs.
      ASSERT_LT(entry, 20);
      EXPECT_EQ(gm.playerSign[p], signs[entry]);
      EXPECT_EQ(Picture("playerNameImage[" + std::to_string(p) + "]"), "signs/" + gm.playerSign[p]);
      EXPECT_EQ(Picture("gameOverNames[" + std::to_string(p) + "]"), "signs/" + gm.playerSign[p]);
      EXPECT_EQ(Picture("playerAvatarImage[" + std::to_string(p) + "]"),
                "game/player/player_" + gm.playerGender[p] + "_" + std::to_string(gm.playerAvatar[p]));
      // With opponents of different genders, the second one never gets entry 19; with the same
      // gender it may.
      if (p == 2 && gm.playerGender[1] != gm.playerGender[2]) {
        EXPECT_NE(entry, 19);
      }
    }
    (gm.playerGender[1] == gm.playerGender[2] ? sawSameGender : sawMixedGenders) = true;
    const std::string font = Get("textUserName")["font"];
    EXPECT_EQ(Get("textWinUserName")["font"], font);
    fonts.insert(font);
  }
  EXPECT_TRUE(sawMixedGenders && sawSameGender);
  // Equality works both ways: each first avatar turned up in some seed, and no other did.
  EXPECT_EQ(firstAvatars, (std::set<int>{1, 2, 3, 4}));
  std::set<std::string> allFonts;
  for (const auto& f : GameManager::fontz) allFonts.insert("fonts/hand/" + f);
  EXPECT_EQ(fonts, allFonts);
}

TEST_F(GameStart, StartPressDealsTheBoardOnce) {
  OpenGame();
  // Lets the loader cover fade out, since it would take the START press.
  Tick(0.6);
  Start();
  Json s = State();
  EXPECT_EQ(s["gameStage"], "PLAY");
  EXPECT_EQ(s["questionCounter"], 1);
  EXPECT_TRUE(Visible("canvasCategory"));
  EXPECT_FALSE(Visible("startCloud"));
  EXPECT_FALSE(Visible("canvasGrzybek"));
  EXPECT_TRUE(Visible("lightStatus[0]"));
  for (int n = 1; n <= 9; ++n) {
    EXPECT_TRUE(Visible(Cell(n)));
    EXPECT_EQ(Picture(Cell(n)), "game/kafelek01");
    // Cells count from 1 and labels from 0, with three levels to a category: cell 5 has label 4
    // and (4 % 3 + 1) * 100 = 200 points.
    EXPECT_EQ(Text("textQScore[" + std::to_string(n - 1) + "]"), std::to_string(((n - 1) % 3 + 1) * 100));
  }
  auto cells = Rows<Game>("select * from Game order by Id");
  for (const Game& cell : cells) EXPECT_NE(cell.IdQuestion, 0);
  // Three different categories, one question per level in each.
  std::set<std::string> headers;
  for (int c = 0; c < 3; ++c) headers.insert(Text("textCategory[" + std::to_string(c) + "]"));
  // The set drops repeats, so three entries mean three different headers.
  EXPECT_EQ(headers.size(), 3u);
}

// The Back key toggles the exit confirmation, on Android only.
TEST_F(GameStart, BackKeyTogglesTheExitPanelOnAndroid) {
  for (bool android : {true, false}) {
    OpenGame(1, {}, android ? engine::PlatformId::Android : engine::PlatformId::Desktop);
    Do({{"key", "back"}});
    Tick(0.1);
    // The panel's visibility must equal the platform flag, so one line covers both cases.
    EXPECT_EQ(Visible("canvasExit"), android);
    Do({{"key", "back"}});
    Tick(0.1);
    EXPECT_FALSE(Visible("canvasExit"));
  }
}

}  // namespace
}  // namespace game_testing
