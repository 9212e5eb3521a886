// The profile screen's form: the offered login name, the loader at creation, a stored profile
// going straight on and a settings row that cannot be read holding none, the gender and avatar choices with their moves and colours, the messages
// of the next button, the clear buttons, the back button and the Back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "PlayerScreenTesting.h"
#include "Scripts/Player/PlayerManager.h"
#include "Scripts/RandomRange.h"
#include "platform/Text.h"

namespace {

using player_testing::Json;
using player_testing::kClock;
using player_testing::PlayerScreenTest;

// Plays the profile screen the way a player would, with presses, typing and ticks of time, then
// checks what the form shows and what PlayerManager holds. OpenProfile leaves the loader still up,
// while after OpenForm the fields and buttons can be used at once. The seed given to either fixes
// the random draws, so a test can pick the login or identifier it needs. Answer comes before the
// screen opens, since it settles how a registration will be met. Many checks hang on the Tick
// before them, which stops in the middle of a fade or move, or after its end.
class PlayerForm : public PlayerScreenTest {};

// The first seed under which the profile screen's login draw (0 to 599) is 0, and the first
// under which an identifier drawn from 0 to 5999, after it, would be 0.
std::uint64_t SeedWithZeroLoginFactor() {
  // The loop ends only on a match, so it relies on 0 being inside the drawn range; with 600
  // possible values a hit takes some hundreds of seeds.
  for (std::uint64_t seed = 1;; ++seed) {
    std::mt19937_64 r(seed);
    if (UniformWhole(r, 0, 599) == 0) return seed;
  }
}
std::uint64_t SeedWithZeroIdentifierFactorFromZero() {
  for (std::uint64_t seed = 1;; ++seed) {
    std::mt19937_64 r(seed);
    // The screen draws the login's factor first, so one value is spent here to bring the generator
    // to the identifier's draw.
    UniformWhole(r, 0, 599);
    if (UniformWhole(r, 0, 5999) == 0) return seed;
  }
}

TEST_F(PlayerForm, TheOfferedLoginIsGraczAndTheClockTimesAFactorUpTo599) {
  for (std::uint64_t seed : {1, 2, 3, 4, 5}) {
    OpenProfile(seed);
    const std::string login = Text("InputUserName");
    // An assertion, since substr(5) below throws on a text shorter than the prefix. rfind from
    // position 0 matches only at the start.
    ASSERT_EQ(login.rfind("GRACZ", 0), 0u) << login;
    EXPECT_TRUE(IsClockTimesFactor(login.substr(5), 599)) << login;
  }
  // A login factor may be 0, unlike the identifier's, and 0 times any clock is 0, so the whole
  // text is known here without the clock.
  OpenProfile(SeedWithZeroLoginFactor());
  EXPECT_EQ(Text("InputUserName"), "GRACZ0");
}

// An identifier of 0 would be every unlucky player's: the factor is drawn from 1.
TEST_F(PlayerForm, TheIdentifierIsTheClockTimesAFactorFrom1To5999) {
  for (std::uint64_t seed : {std::uint64_t{1}, SeedWithZeroIdentifierFactorFromZero()}) {
    SCOPED_TRACE(seed);
    // The held reply keeps the registration under way, so the identifier can be read from the
    // manager before any outcome moves the screen on.
    Answer({{200, "", true}});
    OpenForm(seed);
    Do({{"type", "InputName"}, {"text", "Ala"}});
    ASSERT_EQ(Press(Avatar(0)), Avatar(0));
    Next();
    const std::string id = Manager()["user_id"];
    EXPECT_TRUE(IsClockTimesFactor(id, 5999)) << id;
    EXPECT_NE(id, "0");
  }
}

TEST_F(PlayerForm, WithoutAProfileTheLoaderFadesOffTheForm) {
  OpenProfile();
  EXPECT_TRUE(Loader());
  Tick(0.05);
  EXPECT_TRUE(Loader());
  // Halfway through the fade the loader is still there but already partly clear; by 0.12 s in all
  // it is gone.
  EXPECT_LT(Get("canvasLoader")["alpha"].get<double>(), 1.0);
  Tick(0.07);
  EXPECT_FALSE(Loader());
  EXPECT_TRUE(Visible("ButtonNext"));
  // A further second shows that the screen stays put when no profile is stored.
  Tick(1);
  EXPECT_EQ(Scene(), "player");
}

TEST_F(PlayerForm, AShowRightAfterAHideKeepsTheLoaderCovering) {
  OpenForm();
  PlayerManager& manager = *PlayerManager::Instance();
  manager.ShowLoader();
  Tick(0.05);
  manager.HideLoader();
  // No frame runs between the hide and this show, so the fade-out is only just asked for and has
  // to be cancelled. If it were left running, the loader would be gone well within the 0.5 s
  // below.
  manager.ShowLoader();
  Tick(0.5);
  EXPECT_TRUE(Loader());
  EXPECT_EQ(Get("canvasLoader")["alpha"], 1);
  // Press returns the element that took the press, so this proves that the loader lies over the
  // button and blocks it.
  EXPECT_EQ(Press("ButtonNext"), "canvasLoader");
}

TEST_F(PlayerForm, AStoredProfileGoesStraightToTheGameUnderTheLoader) {
  OpenProfile(1, game_testing::Profile{"Ala", "k", "2"});
  EXPECT_TRUE(Loader());
  EXPECT_EQ(Get("canvasLoader")["alpha"], 1.0);
  Tick(2.0 / 60);
  EXPECT_EQ(Scene(), "game");
}

// No profile can be read: the form shows and the game waits for a registration.
TEST_F(PlayerForm, ASettingsRowThatCannotBeReadHoldsNoProfile) {
  struct Case {
    const char* what;
    const char* sql;  // run while the menu shows
  };
  const Case cases[] = {
      {"no settings row", "DELETE FROM Settings WHERE Id = 1"},
      {"no settings table", "ALTER TABLE Settings RENAME TO SettingsElsewhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages the database for good, so without a new copy the second would start from
    // the table the first had emptied.
    std::filesystem::remove(DataFiles::WorkingDatabase());  // a fresh copy of the shipped one
    OpenForm();
    ASSERT_EQ(Press("ButtonPlayerBack"), "ButtonPlayerBack");
    Tick(0.1);
    ASSERT_EQ(Scene(), "menu");
    // The damage is done between two visits: the first profile screen has closed, and the one
    // opened from the menu below is the first to meet it.
    Execute(c.sql);
    ASSERT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
    Tick(0.3);
    EXPECT_EQ(Scene(), "player");
    EXPECT_FALSE(Loader());
    EXPECT_TRUE(Visible("ButtonNext"));
  }
}

TEST_F(PlayerForm, AGenderColoursItsChoiceShowsItsAvatarsAndSpreadsThem) {
  struct Case {
    const char* button;
    const char* letter;
    int chosen;  // the gender label coloured
  };
  // The second case also proves that the label coloured by the first goes back to white.
  const Case cases[] = {{"ButtonGender[1]", "m", 1}, {"ButtonGender[0]", "k", 0}};
  OpenForm();
  ASSERT_EQ(Press(Avatar(1)), Avatar(1));
  for (const auto& c : cases) {
    ASSERT_EQ(Press(c.button), c.button);
    EXPECT_EQ(Manager()["selectedGender"], c.letter);
    EXPECT_EQ(Manager()["selectedAvatar"], "2") << "a gender change keeps the avatar chosen";
    const Json pink = {0.93, 0.18, 0.44, 1}, white = {1, 1, 1, 1};
    for (int g : {0, 1}) {
      Json color = Get("gender[" + std::to_string(g) + "]")["color"];
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(color[k].get<double>(), (g == c.chosen ? pink : white)[k].get<double>(), 1e-6) << c.button;
    }
    Tick(0.3);
    const float spread[] = {-240, -120, 0, 120, 240};
    for (int i = 0; i < 5; ++i) {
      // Buttons count from 0 and pictures from 1, so Avatar(1) shows number 2, which is also the
      // value the manager keeps as selectedAvatar.
      EXPECT_EQ(Picture(Avatar(i)), "player/avatar/player_" + std::string(c.letter) + "_" + std::to_string(i + 1));
      EXPECT_EQ(Get(Avatar(i))["x"], spread[i]) << c.button << " " << i;
    }
    // The badge stays visible as an element and is hidden by its alpha alone, so both are checked.
    EXPECT_TRUE(Visible("edit"));
    EXPECT_EQ(Get("edit")["alpha"], 0);
  }
}

TEST_F(PlayerForm, AChosenAvatarStacksOnTopAndPressedAgainSpreadsTheRowWithNoChoice) {
  OpenForm();
  ASSERT_EQ(Press(Avatar(3)), Avatar(3));
  EXPECT_EQ(Manager()["selectedAvatar"], "4");
  Tick(0.4);
  // With a choice made, all five buttons share the middle position, which is why the next press at
  // Avatar(2) lands on another button.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Get(Avatar(i))["x"], 0) << i;
  EXPECT_TRUE(Visible("edit"));
  EXPECT_EQ(Get("edit")["alpha"], 1);
  // The stack's front-most button, where the middle one stands, is the chosen one.
  ASSERT_EQ(Press(Avatar(2)), Avatar(3));
  // "0" stands for no avatar chosen, as the avatars themselves are numbered 1 to 5.
  EXPECT_EQ(Manager()["selectedAvatar"], "0");
  Tick(0.3);
  EXPECT_EQ(Get(Avatar(0))["x"], -240);
  EXPECT_EQ(Get(Avatar(4))["x"], 240);
  EXPECT_EQ(Get("edit")["alpha"], 0);
}

TEST_F(PlayerForm, TheEditBadgeSpreadsTheRowAndKeepsTheChoice) {
  OpenForm();
  ASSERT_EQ(Press(Avatar(0)), Avatar(0));
  Tick(0.1);  // the badge's fade-in is still running
  ASSERT_EQ(Press("ButtonEditAvatar"), "ButtonEditAvatar");
  Tick(0.4);
  // The badge only opens the row again, whereas pressing the chosen avatar itself would have
  // dropped the choice.
  EXPECT_EQ(Manager()["selectedAvatar"], "1");
  EXPECT_EQ(Get(Avatar(1))["x"], -120);
  EXPECT_EQ(Get("edit")["alpha"], 0) << "a fade-in that was running shows no badge over the spread row";
}

struct NextCase {
  const char* name;
  const char* displayName;
  bool clearLogin;     // the login's clear button pressed
  bool chooseAvatar;
  const char* message;  // "" when a registration starts
  const char* shownName;  // the display name's field afterwards
};

TEST_F(PlayerForm, TheNextButtonRegistersOrSaysWhatIsMissing) {
  // Lengths are judged after cleaning, in characters. "  Al \t" becomes "Al", 2 characters, and is
  // refused; "A\tl\na" loses its tab and line break, leaves "Ala", 3 characters, and registers.
  // The field shows the cleaned name in either case.
  const NextCase cases[] = {
      {"a name of 3", "Ala", false, true, "", "Ala"},
      {"a name of 2", "Al", false, true, "MINIMALNA DŁUGOŚĆ TO 3 ZNAKI", "Al"},
      {"a cleared login", "Ala", true, true, "MINIMALNA DŁUGOŚĆ TO 3 ZNAKI", "Ala"},
      {"no avatar", "Ala", false, false, "WYBIERZ AWATAR", "Ala"},
      {"both missing, the length first", "Al", false, false, "MINIMALNA DŁUGOŚĆ TO 3 ZNAKI", "Al"},
      {"3 Polish letters in 6 bytes", "Łoś", false, true, "", "Łoś"},
      {"blanks that the service trims", "  Al \t", false, true, "MINIMALNA DŁUGOŚĆ TO 3 ZNAKI", "Al"},
      {"blanks around a long enough name", "  Ala ", false, true, "", "Ala"},
      {"2 characters in 3 UTF-16 units", "a😀", false, true, "MINIMALNA DŁUGOŚĆ TO 3 ZNAKI", "a😀"},
      {"control characters the service refuses", "A\tl\na", false, true, "", "Ala"},
      {"2 characters and a control", "A\x01l", false, true, "MINIMALNA DŁUGOŚĆ TO 3 ZNAKI", "Al"},
  };
  for (const auto& c : cases) {
    Answer({{200, "", true}});  // no reply: the registration stays under way
    OpenForm();
    Do({{"type", "InputName"}, {"text", c.displayName}});
    if (c.clearLogin) {
      ASSERT_EQ(Press("ButtonClearInput[0]"), "ButtonClearInput[0]");
    }
    if (c.chooseAvatar) {
      ASSERT_EQ(Press(Avatar(2)), Avatar(2));
    }
    Next();
    Tick(0.2);
    EXPECT_EQ(Message(), c.message) << c.name;
    EXPECT_EQ(Text("InputName"), c.shownName) << c.name;
    // An empty message doubles as the sign that a registration started. The loader must then be up
    // and the manager must hold the cleaned name; after a refusal it holds none.
    const bool registers = *c.message == '\0';
    EXPECT_EQ(Loader(), registers) << c.name;
    EXPECT_EQ(Manager()["user_name"], registers ? c.shownName : "") << c.name;
  }
}

TEST_F(PlayerForm, TheClearButtonsEmptyTheirOwnField) {
  OpenForm();
  Do({{"type", "InputName"}, {"text", "Ala"}});
  ASSERT_EQ(Press("ButtonClearInput[1]"), "ButtonClearInput[1]");
  EXPECT_EQ(Text("InputName"), "");
  // Index 1 clears the display name and index 0 the login, so the login must survive the first
  // press.
  EXPECT_NE(Text("InputUserName"), "");
  ASSERT_EQ(Press("ButtonClearInput[0]"), "ButtonClearInput[0]");
  EXPECT_EQ(Text("InputUserName"), "");
}

TEST_F(PlayerForm, ANameLongerThanTheServiceKeepsCannotBeTyped) {
  OpenForm();
  const std::string forty = "Żółwik Żółwik Żółwik Żółwik Żółwik Ż";
  Do({{"type", "InputUserName"}, {"text", forty + "łoś"}});
  // The text typed has 36 + 3 = 39 characters and the field keeps 32. The count is in code points,
  // because the Polish letters take two bytes each and a limit in bytes would cut sooner.
  EXPECT_EQ(platform::CodePointCount(Text("InputUserName")), 32u);
}

TEST_F(PlayerForm, TheBackButtonAndTheAndroidBackKeyLeadToTheMenu) {
  struct Case {
    const char* name;
    engine::PlatformId platform;
    bool button;  // else the Back key
    const char* scene;
  };
  const Case cases[] = {
      {"the back button", engine::PlatformId::Desktop, true, "menu"},
      {"the Back key on Android", engine::PlatformId::Android, false, "menu"},
      {"the Back key elsewhere", engine::PlatformId::Desktop, false, "player"},
  };
  for (const auto& c : cases) {
    OpenProfile(1, std::nullopt, c.platform);
    // The loader has to fade off first, or it would take the press meant for the back button.
    Tick(0.2);
    if (c.button) {
      ASSERT_EQ(Press("ButtonPlayerBack"), "ButtonPlayerBack");
    } else {
      Do({{"key", "back"}});
    }
    Tick(3.0 / 60);
    EXPECT_EQ(Scene(), c.scene) << c.name;
  }
}

}  // namespace
