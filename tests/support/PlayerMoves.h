#pragma once
// A player's moves through the console, for the tests that play whole games in the real
// program: waiting for a reply, moving between scenes, registering, every cell of a board
// taken, and the final played right or wrong.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleClient.h"
#include "TileSpelling.h"

class PlayerMoves : protected ConsoleClient {
 protected:
  // Frames until the condition holds: the app's web transfers run on real time, so this is a
  // bounded wait on the real service; false when it did not come.
  bool AwaitReply(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      Do({{"frame", 1.0 / 60}});
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // The scenes a move passes through after the current one, frame by frame, until it rests on
  // `target` (a scene opened in the background is there a frame or two later).
  std::vector<std::string> PathTo(const std::string& target) {
    std::vector<std::string> path;
    std::string last = Scene();
    for (int frame = 0; frame < 120 && (path.empty() || last != target); ++frame) {
      const std::string scene = Do({{"frame", 1.0 / 60}})["scene"];
      if (scene != last) path.push_back(last = scene);
    }
    return path;
  }
  void ExpectScene(const std::string& scene) { EXPECT_EQ(PathTo(scene), std::vector<std::string>{scene}); }

  // The profile form filled in as a player does: the man's or the woman's pictures, one avatar,
  // both names typed; then the next press.
  void FillProfileAndGoOn(const std::string& login, const std::string& name, int gender, int avatar) {
    ASSERT_EQ(Scene(), "player");
    Tick(0.2);  // the loader fades off the form
    ASSERT_FALSE(Visible("canvasLoader"));
    ASSERT_EQ(Press("ButtonGender[" + std::to_string(gender) + "]"), "ButtonGender[" + std::to_string(gender) + "]");
    Tick(0.4);
    ASSERT_EQ(Press("avatar[" + std::to_string(avatar) + "]"), "avatar[" + std::to_string(avatar) + "]");
    Tick(0.5);
    Do({{"type", "InputUserName"}, {"text", login}});
    Do({{"type", "InputName"}, {"text", name}});
    ASSERT_EQ(Press("ButtonNext"), "ButtonNext");
  }

  // A new profile registered from the menu: the game opens.
  void Register(const std::string& login, const std::string& name, int gender, int avatar) {
    ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
    ExpectScene("player");
    FillProfileAndGoOn(login, name, gender, avatar);
    ASSERT_TRUE(AwaitReply([&] { return Scene() == "game"; })) << "the registration was not accepted";
  }

  // The user takes every cell of the board in order: a wager at its least stake, otherwise a
  // buzz before any opponent; always the right answer, wherever it stands.
  void PlayBoard() {
    ASSERT_EQ(Press("grzybek"), "grzybek");
    Tick(0.5);
    for (int n = 0; n < 9; ++n) {
      const std::string cell = "buttonsQuestions[" + std::to_string(n) + "]";
      SCOPED_TRACE(cell);
      ASSERT_EQ(Press(cell), cell);
      if (Visible("canvasCategory")) {  // a wager cell: its panel comes a second later
        Tick(1.1);
        ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
      } else {
        ASSERT_EQ(Press("grzybek"), "grzybek");
      }
      const Json game = Fields("GameManager");
      int right = 0;
      while (right < 4 && game["answersArray"][right] != game["rowAnswer"]) ++right;
      ASSERT_LT(right, 4);
      const std::string answer = "ButtonAnswer[" + std::to_string(right) + "]";
      ASSERT_EQ(Press(answer), answer);
      Tick(4.5);
    }
  }

  // The final as a player plays it: the least stake and the tiles of the first accepted
  // answer, or all in and one wrong tile; then the end press.
  void PlayFinal(bool right) {
    ASSERT_EQ(Press("grzybek"), "grzybek");
    Tick(2.6);
    ASSERT_TRUE(Visible("canvasBonus"));
    if (!right) Do({{"slide", "bonusSlider"}, {"value", Get("bonusSlider")["max"]}});
    ASSERT_EQ(Press("ButtonBonusOK"), "ButtonBonusOK");
    Tick(2.0);
    const std::string answer = Fields("GameManager")["finalQuestion"]["Answer"];
    std::vector<std::string> tiles;
    for (int i = 0; i < 12; ++i) tiles.push_back(Get("buttonsFinal[" + std::to_string(i) + "]")["children"][0]["text"]);
    std::vector<int> pressed;
    if (right) {
      const auto spelling = tile_spelling::TilesSpelling(tiles, answer.substr(0, answer.find(',')));
      ASSERT_TRUE(spelling.has_value()) << answer;
      pressed = *spelling;
    } else {
      const std::string accepted = "," + tile_spelling::WithoutBlanks(answer) + ",";
      for (int i = 0; i < 12 && pressed.empty(); ++i)
        if (!tiles[i].empty() && accepted.find("," + tile_spelling::WithoutBlanks(tiles[i]) + ",") == std::string::npos)
          pressed.push_back(i);
      ASSERT_FALSE(pressed.empty()) << answer;
    }
    for (int i : pressed) ASSERT_EQ(Press("buttonsFinal[" + std::to_string(i) + "]"), "buttonsFinal[" + std::to_string(i) + "]");
    Tick(0.5);
    ASSERT_EQ(Press("finalEnd"), "finalEnd");
  }

};
