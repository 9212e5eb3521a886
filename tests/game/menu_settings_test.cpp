// The menu's settings panel, privacy panel and pop-up: opening and closing the panel, the
// profile card read afresh, deleting the profile, the music switch, the test switches, the
// privacy and donation pages.
//
//   panel     open (fade from its alpha), back (alpha 0), privacy (alpha kept), privacy panel
//   card      no profile, a profile, read afresh at each opening
//   delete    asked first: NIE keeps the profile and the panel, TAK resets the row, closes the
//             panel, fetches the top three again, today's total 0; a question left open when
//             the panel closed is gone at the next opening
//   music     off stops at once and stores 0, on plays the held clip and stores 1, the next menu
//   test      each change flips its switch, twice leaves it as it was; each toggle shows its
//             switch when the menu opens
//   pages     both privacy buttons open one page; the pop-up's OK, close and picture
#include <gtest/gtest.h>

#include "Config.h"
#include "MenuScreenTesting.h"

namespace {

using menu_testing::MenuScreenTest;
using menu_testing::TopReply;
using menu_testing::WithProfile;

class SettingsPanelTest : public MenuScreenTest {
 protected:
  void OpenSettings() {
    ASSERT_EQ(Press("ButtonSettings"), "ButtonSettings");
    Tick(0.2);
  }
  bool Boot(const std::string& field) { return Fields("BootScene")[field].get<bool>(); }
};

TEST_F(SettingsPanelTest, TheSettingsButtonFadesThePanelInFromItsAlpha) {
  OpenMenu(WithProfile());
  EXPECT_FALSE(Visible("panelSettings"));
  Press("ButtonSettings");
  EXPECT_TRUE(Visible("panelSettings"));
  Tick(0.05);
  EXPECT_NEAR(Alpha("panelSettings"), 0.5, 1e-3);
  Tick(0.05);
  EXPECT_EQ(Alpha("panelSettings"), 1);
}

TEST_F(SettingsPanelTest, BackClosesThePanelAtAlphaZero) {
  OpenMenu(WithProfile());
  OpenSettings();
  EXPECT_EQ(Press("ButtonBack"), "ButtonBack");
  EXPECT_FALSE(Visible("panelSettings"));
  EXPECT_EQ(Get("panelSettings")["alpha"], 0);
  Press("ButtonSettings");
  EXPECT_EQ(Alpha("panelSettings"), 0);  // fades in again
}

TEST_F(SettingsPanelTest, ThePrivacyButtonLeadsToThePrivacyPanelAndKeepsTheAlpha) {
  OpenMenu(WithProfile());
  OpenSettings();
  EXPECT_EQ(Press("ButtonRODO"), "ButtonRODO");
  EXPECT_FALSE(Visible("panelSettings"));
  EXPECT_TRUE(Visible("panelRODO"));
  EXPECT_EQ(Press("ButtonHidePanel"), "ButtonHidePanel");
  EXPECT_FALSE(Visible("panelRODO"));
  // Closed at full alpha, the panel opens at full alpha at once.
  Press("ButtonSettings");
  EXPECT_EQ(Alpha("panelSettings"), 1);
}

TEST_F(SettingsPanelTest, WithoutAProfileTheCardAndTheDeleteButtonAreHidden) {
  OpenMenu();
  OpenSettings();
  EXPECT_FALSE(Visible("playerCanvas"));
  EXPECT_FALSE(Visible("delete"));
}

TEST_F(SettingsPanelTest, TheCardShowsTheLoginNameAndAvatarReadAtEachOpening) {
  OpenMenu(WithProfile("Grzegorz Brzęczyszczykiewicz"));
  OpenSettings();
  EXPECT_TRUE(Visible("playerCanvas"));
  EXPECT_TRUE(Visible("delete"));
  EXPECT_EQ(Text("userName"), "Grzegorz Brzęczyszczykiewicz");
  EXPECT_EQ(Picture("avatar"), "player/avatar/player_m_4");
  Press("ButtonBack");
  ExecuteOnRow("UPDATE Settings SET User_username = 'Żaneta', User_gender = 'k', User_avatar = '2' WHERE Id = 1");
  OpenSettings();
  EXPECT_EQ(Text("userName"), "Żaneta");
  EXPECT_EQ(Picture("avatar"), "player/avatar/player_k_2");
}

// One tap on the delete button only asks: the profile and the day's total would go with no way
// back.
TEST_F(SettingsPanelTest, DeletingTheProfileAsksFirstAndNoKeepsEverything) {
  ServeTop({TopReply(R"({"username": "Ola", "score": 770, "gender": "k", "avatar": "5"})")});
  OpenMenu(WithProfile("Ola", 4321), menu_testing::kChristmasEve, engine::PlatformId::Android);
  AwaitTopScores();
  Tick(3.0);  // the day's total has counted up
  const std::string today = Text("textTodayScore");
  OpenSettings();
  EXPECT_FALSE(Visible("panelDeleteUser"));
  EXPECT_EQ(Press("delete"), "delete");
  EXPECT_TRUE(Visible("panelDeleteUser"));
  EXPECT_EQ(Row().User_username, "Ola") << "nothing is deleted before the answer";
  // The question covers the panel: a press beside its buttons reaches nothing beneath.
  EXPECT_NE(Press("ButtonBack"), "ButtonBack");
  EXPECT_EQ(Press("ButtonKeepUser"), "ButtonKeepUser");
  EXPECT_FALSE(Visible("panelDeleteUser"));
  EXPECT_TRUE(Visible("panelSettings"));
  const Settings row = Row();
  EXPECT_EQ(row.User_username, "Ola");
  EXPECT_EQ(row.Total_score, 4321);
  EXPECT_EQ(Text("textTodayScore"), today);
  EXPECT_EQ(server->Received().size(), 1u) << "the top three is not fetched again";

  // Left open when the panel closes, the question is gone when the panel opens again.
  Press("delete");
  Do({{"key", "back"}});
  Tick(0.05);
  ASSERT_FALSE(Visible("panelSettings"));
  OpenSettings();
  EXPECT_FALSE(Visible("panelDeleteUser"));
  EXPECT_TRUE(Visible("delete"));
}

TEST_F(SettingsPanelTest, DeletingTheProfileResetsTheRowClosesThePanelAndFetchesTheTopThree) {
  ServeTop({TopReply(R"({"username": "Ola", "score": 770, "gender": "k", "avatar": "5"})")});
  OpenMenu(WithProfile("Ola", 4321));
  AwaitTopScores();
  OpenSettings();
  EXPECT_EQ(Press("delete"), "delete");
  EXPECT_EQ(Press("ButtonDeleteUser"), "ButtonDeleteUser");
  const Settings row = Row();
  for (const std::string& column : {row.User_name, row.User_username, row.User_avatar, row.User_gender, row.User_id})
    EXPECT_EQ(column, "-");
  EXPECT_EQ(row.Total_score, 0);
  EXPECT_EQ(row.Day, "24-12-2026");
  EXPECT_FALSE(Visible("panelSettings"));
  EXPECT_EQ(Get("panelSettings")["alpha"], 1);
  AwaitTopScores();
  EXPECT_EQ(server->Received().size(), 2u);
  EXPECT_EQ(Text("textTodayScore"), "0");
  Press("ButtonSettings");
  EXPECT_FALSE(Visible("playerCanvas"));
  EXPECT_FALSE(Visible("delete"));
}

TEST_F(SettingsPanelTest, MusicOffStopsAtOnceAndOnPlaysTheHeldClipAtOnce) {
  OpenMenu(WithProfile());
  EXPECT_TRUE(Music()["playing"].get<bool>());
  OpenSettings();
  EXPECT_EQ(Do({{"toggle", "toggleSound"}})["on"], false);
  EXPECT_FALSE(Music()["playing"].get<bool>());
  EXPECT_EQ(Row().IsSound, 0);
  EXPECT_FALSE(Boot("isSound"));
  EXPECT_EQ(Do({{"toggle", "toggleSound"}})["on"], true);
  EXPECT_TRUE(Music()["playing"].get<bool>());
  EXPECT_EQ(Music()["clip"], "sounds/menu");
  EXPECT_EQ(Row().IsSound, 1);
  EXPECT_TRUE(Boot("isSound"));
}

TEST_F(SettingsPanelTest, WithMusicStoredOffTheMenuShowsTheToggleOffAndStaysSilent) {
  OpenMenu(WithProfile());
  OpenSettings();
  Do({{"toggle", "toggleSound"}});
  ReopenMenu();
  EXPECT_EQ(Get("toggleSound")["on"], false);
  EXPECT_FALSE(Music()["playing"].get<bool>());
  EXPECT_EQ(Row().IsSound, 0);
}

TEST_F(SettingsPanelTest, MusicSwitchedOnAfterASilentLaunchStartsWithTheNextMenu) {
  Settings row = WithProfile();
  row.IsSound = 0;
  OpenMenu(row);
  EXPECT_EQ(Get("toggleSound")["on"], false);
  EXPECT_FALSE(Music()["playing"].get<bool>());
  EXPECT_EQ(Fields("BootScene")["currentAudioClip"], "start");
  OpenSettings();
  EXPECT_EQ(Do({{"toggle", "toggleSound"}})["on"], true);
  EXPECT_EQ(Row().IsSound, 1);
  EXPECT_TRUE(Boot("isSound"));
  // No music was started since launch, so the source holds no clip yet.
  EXPECT_EQ(Music()["clip"], nullptr);
  ReopenMenu();
  EXPECT_EQ(Music()["clip"], "sounds/menu");
  EXPECT_TRUE(Music()["playing"].get<bool>());
}

TEST_F(SettingsPanelTest, EachChangeOfATestToggleFlipsItsSwitch) {
  struct Case {
    const char* toggle;
    const char* field;
    bool atStart;
  };
  const Case cases[] = {{"MenuToggle", "debugRandomTiles", true}, {"ToggleOnlyFinal", "debugOnlyFinal", false}};
  OpenMenu(WithProfile());
  OpenSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    EXPECT_EQ(Boot(c.field), c.atStart);
    Do({{"toggle", c.toggle}});
    EXPECT_EQ(Boot(c.field), !c.atStart);
    Do({{"toggle", c.toggle}});
    EXPECT_EQ(Boot(c.field), c.atStart);
  }
}

// The switches outlive the menu; the next menu's toggles show them, not the layout's state.
TEST_F(SettingsPanelTest, EachTestToggleShowsItsSwitchWhenTheMenuOpens) {
  struct Case {
    const char* toggle;
    const char* field;
  };
  const Case cases[] = {{"MenuToggle", "debugRandomTiles"}, {"ToggleOnlyFinal", "debugOnlyFinal"}};
  OpenMenu(WithProfile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    EXPECT_EQ(Get(c.toggle)["on"], Boot(c.field));
    for (int change = 0; change < 2; ++change) {
      OpenSettings();
      Do({{"toggle", c.toggle}});
      ReopenMenu();
      EXPECT_EQ(Get(c.toggle)["on"], Boot(c.field)) << "after change " << change + 1;
    }
  }
}

TEST_F(SettingsPanelTest, BothPrivacyButtonsOpenThePrivacyPolicyPage) {
  OpenMenu(WithProfile());
  OpenSettings();
  EXPECT_EQ(Press("ButtonPrivacy"), "ButtonPrivacy");
  Press("ButtonRODO");
  EXPECT_EQ(Press("RODOPrivacy"), "RODOPrivacy");
  EXPECT_EQ(OpenedUrls(), Json::array({Config::PrivacyPolicyAddress(), Config::PrivacyPolicyAddress()}));
}

TEST_F(SettingsPanelTest, ThePopupsOkOpensTheDonationPageAndItsCloseOnlyCloses) {
  OpenMenu(WithProfile());
  EXPECT_FALSE(Visible("popup"));
  EXPECT_EQ(Press("ButtonShowPanel"), "ButtonShowPanel");
  EXPECT_EQ(Press("ButtonPopup"), "ButtonPopup");  // its picture: nothing happens
  EXPECT_TRUE(Visible("popup"));
  EXPECT_EQ(Press("ButtonPopupClose"), "ButtonPopupClose");
  EXPECT_FALSE(Visible("popup"));
  EXPECT_EQ(OpenedUrls(), Json::array());
  Press("ButtonShowPanel");
  EXPECT_EQ(Press("ButtonPopupOK"), "ButtonPopupOK");
  EXPECT_FALSE(Visible("popup"));
  EXPECT_EQ(OpenedUrls(), Json::array({Config::DonationAddress()}));
}

TEST_F(SettingsPanelTest, AnOpenPanelCoversTheMenuBelowIt) {
  OpenMenu(WithProfile());
  OpenSettings();
  EXPECT_NE(Press("ButtonMenuGame"), "ButtonMenuGame");
  Tick(0.1);
  EXPECT_EQ(Scene(), "menu");
}

}  // namespace
