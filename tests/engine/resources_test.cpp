// Resources by path: pictures and clips found under the roots in order, fonts through the
// fonts map and fontconfig with the default font as fallback, each miss logged once; and the
// project's own fonts map: every name gives an installed font with the Polish letters.
#include "engine/Resources.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EngineTesting.h"
#include "LogCapture.h"

namespace {

using engine::Resources;

std::string FileName(const std::filesystem::path& p) { return p.filename().string(); }

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    for (const auto* root : {&first, &second})
      for (const char* folder : {"pictures/game", "pictures/rank", "sounds"})
        std::filesystem::create_directories(root->Path() / folder);
    first.Write("pictures/game/kafelek01.png", "png");
    first.Write("pictures/game/tylko_svg.svg", "<svg/>");
    second.Write("pictures/game/kafelek01.png", "second png");
    second.Write("pictures/rank/tlo.png", "png");
    first.Write("sounds/menu.ogg", "OggS");
    second.Write("sounds/game.wav", "RIFF");
    fontsMap = first.Write("fonts.json", R"({
      "fonts/main": "DejaVu Sans:style=Book",
      "fonts/bold": "DejaVu Sans:style=Bold",
      "fonts/hand/Brak": "No Such Family Anywhere",
      "fonts/broken": 7
    })");
  }
  Resources Make() const { return Resources({first.Path(), second.Path()}, fontsMap); }

  TempFolder first, second;
  std::filesystem::path fontsMap;
};

TEST_F(ResourcesTest, FilesAreFoundUnderTheRootsInOrder) {
  const Resources resources = Make();
  struct Case {
    const char* kind;
    std::string path;
    std::optional<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"picture", "game/kafelek01", first.Path() / "pictures/game/kafelek01.png"},  // the first root wins
      {"picture", "rank/tlo", second.Path() / "pictures/rank/tlo.png"},
      {"picture", "game/tylko_svg", first.Path() / "pictures/game/tylko_svg.svg"},
      {"picture", "game/brak", std::nullopt},
      {"picture", "", std::nullopt},
      {"audio", "sounds/menu", first.Path() / "sounds/menu.ogg"},
      {"audio", "sounds/game", second.Path() / "sounds/game.wav"},
      {"audio", "sounds/brak", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.path);
    auto found = std::string(c.kind) == "picture" ? resources.Picture(c.path) : resources.Audio(c.path);
    EXPECT_EQ(found, c.expected);
  }
}

// Parts of a path can come from the player's stored profile ("game/player/player_" + gender),
// so a path that climbs out of its folder, or names a file of its own, finds nothing.
TEST_F(ResourcesTest, PathsThatLeaveTheirFolderFindNothing) {
  first.Write("outside.png", "png");
  first.Write("outside.ogg", "OggS");
  const Resources resources = Make();
  struct Case {
    const char* kind;
    std::string path;
  };
  const Case cases[] = {
      {"picture", "../outside"},
      {"picture", "game/../../outside"},
      {"picture", (first.Path() / "outside").string()},
      {"picture", (first.Path() / "pictures/game/kafelek01").string()},
      {"audio", "../" + first.Path().filename().string() + "/outside"},
      {"audio", (first.Path() / "sounds/menu").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.path);
    auto found = std::string(c.kind) == "picture" ? resources.Picture(c.path) : resources.Audio(c.path);
    EXPECT_EQ(found, std::nullopt);
  }
}

TEST_F(ResourcesTest, EachMissIsLoggedOnce) {
  LogCapture log;
  const Resources resources = Make();
  for (int i = 0; i < 3; ++i) {
    resources.Picture("game/brak");
    resources.Audio("sounds/brak");
    resources.Font("fonts/hand/Brak");
    resources.Picture("game/kafelek01");
  }
  ASSERT_EQ(log.ErrorLines().size(), 3u);
  EXPECT_NE(log.ErrorLines()[0].find("game/brak"), std::string::npos);
  EXPECT_NE(log.ErrorLines()[1].find("sounds/brak"), std::string::npos);
  EXPECT_NE(log.ErrorLines()[2].find("fonts/hand/Brak"), std::string::npos);
}

TEST_F(ResourcesTest, FontsResolveThroughTheMapOrFallBackToTheDefault) {
  const Resources resources = Make();
  const auto fallback = resources.DefaultFont();
  EXPECT_EQ(FileName(fallback), "DejaVuSans.ttf");
  struct Case {
    std::string path;
    std::string file;
  };
  const Case cases[] = {
      {"fonts/main", "DejaVuSans.ttf"},
      {"fonts/bold", "DejaVuSans-Bold.ttf"},
      {"fonts/hand/Brak", "DejaVuSans.ttf"},  // mapped, but that family is not installed
      {"fonts/broken", "DejaVuSans.ttf"},     // the map's entry is no pattern
      {"fonts/nieznany", "DejaVuSans.ttf"},   // not mapped
      {"", "DejaVuSans.ttf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileName(resources.Font(c.path)), c.file);
  }
}

TEST_F(ResourcesTest, AMissingFontsMapLeavesTheDefaultFontForEveryName) {
  LogCapture log;
  const Resources resources({first.Path()}, first.Path() / "no-such-map.json");
  EXPECT_EQ(resources.Font("fonts/bold"), resources.DefaultFont());
  EXPECT_FALSE(log.ErrorLines().empty());
}

// The project's map: the eight names the game uses, each an installed font (not the fallback
// for the hand-writing ones), the six hand-writing fonts all different, all with the letters
// of Polish.
TEST(FontsMap, EveryGameFontIsInstalledWithThePolishLetters) {
  const std::filesystem::path assets = std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets";
  const Resources resources({assets}, assets / "fonts/map.json");
  const std::vector<std::string> hands = {"XtreemFat", "ThrowMyHandsUpintheAir", "Signerica_Fat",
                                          "SaithikHandwritten", "Notera", "DESYREL"};
  EXPECT_EQ(FileName(resources.Font("fonts/main")), "DejaVuSans.ttf");
  EXPECT_EQ(FileName(resources.Font("fonts/bold")), "DejaVuSans-Bold.ttf");

  std::set<std::filesystem::path> handFiles;
  const std::u32string polish = U"ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
  for (const auto& name : hands) {
    SCOPED_TRACE(name);
    const auto file = resources.Font("fonts/hand/" + name);
    EXPECT_NE(file, resources.DefaultFont());
    handFiles.insert(file);
    int faces = 0;
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &faces);
    ASSERT_NE(face, nullptr);
    FcCharSet* letters = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(face, FC_CHARSET, 0, &letters), FcResultMatch);
    for (char32_t letter : polish) EXPECT_TRUE(FcCharSetHasChar(letters, letter)) << "U+" << std::hex << +letter;
    FcPatternDestroy(face);
  }
  EXPECT_EQ(handFiles.size(), hands.size());
}

}  // namespace
