// The menu's moves: each navigation button opens its screen in the background (the play button
// the player profile screen, profile or not), and the Back key closes the settings panel first,
// then quits, on Android only.
#include <gtest/gtest.h>

#include "MenuScreenTesting.h"

namespace {

using menu_testing::kChristmasEve;
using menu_testing::MenuScreenTest;
using menu_testing::WithProfile;

class MenuNavigationTest : public MenuScreenTest {
 protected:
  // The first scene that replaces the menu.
  std::string NextScene() {
    for (int frame = 0; frame < 5 && Scene() == "menu"; ++frame) Frame(1.0 / 60);
    return Scene();
  }
};

TEST_F(MenuNavigationTest, EachButtonOpensItsScreenInTheBackground) {
  struct Case {
    const char* button;
    const char* scene;
  };
  const Case cases[] = {{"ButtonMenuGame", "player"},
                        {"ButtonMenuRank", "rank"},
                        {"ButtonMenuRules", "rules"},
                        {"ButtonMenuTrip", "trip"}};
  for (const Settings& row : {ShippedSettings(), WithProfile()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.button) + (row.User_username == "-" ? " without a profile" : " with a profile"));
      OpenMenu(row);
      EXPECT_EQ(Press(c.button), c.button);
      EXPECT_EQ(Scene(), "menu");  // loading in the background
      EXPECT_EQ(NextScene(), c.scene);
    }
  }
}

TEST_F(MenuNavigationTest, TheBackKeyClosesTheSettingsPanelFirstThenQuits) {
  OpenMenu(WithProfile(), kChristmasEve, engine::PlatformId::Android);
  Press("ButtonSettings");
  Tick(0.2);
  Do({{"key", "back"}});
  Frame(1.0 / 60);
  EXPECT_FALSE(Visible("panelSettings"));
  EXPECT_FALSE(Do({{"scene", true}})["quit"].get<bool>());
  Do({{"key", "back"}});
  Frame(1.0 / 60);
  EXPECT_TRUE(Do({{"scene", true}})["quit"].get<bool>());
}

TEST_F(MenuNavigationTest, TheBackKeyDoesNothingOffAndroid) {
  OpenMenu(WithProfile());
  Press("ButtonSettings");
  Do({{"key", "back"}});
  Frame(1.0 / 60);
  EXPECT_TRUE(Visible("panelSettings"));
  Do({{"key", "back"}});
  Frame(1.0 / 60);
  EXPECT_FALSE(Do({{"scene", true}})["quit"].get<bool>());
}

}  // namespace
