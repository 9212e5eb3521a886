// Where the game finds its files: an installed program's beside it under its prefix, a program
// in the build tree none there (it uses the trees it was built from).
#include <gtest/gtest.h>

#include "Database/DataFiles.h"
#include "TempFolder.h"

namespace {

TEST(DataFiles, AnInstalledProgramFindsItsFilesUnderItsPrefix) {
  TempFolder root;
  root.Write("usr/share/teleturniej/assets/scenes/build.json", "[]");
  root.Write("half/share/teleturniej/assets/pictures/x.svg", "<svg/>");
  const struct {
    const char* executable;
    bool found;
  } cases[] = {
      {"usr/bin/teleturniej", true},
      {"half/bin/teleturniej", false},   // no scenes there
      {"build/teleturniej", false},
  };
  for (const auto& c : cases) {
    auto folder = DataFiles::InstalledFolder(root.Path() / c.executable);
    EXPECT_EQ(folder.has_value(), c.found) << c.executable;
    if (c.found && folder) {
      EXPECT_EQ(*folder, root.Path() / "usr/share/teleturniej");
    }
  }
}

TEST(DataFiles, AProgramInTheBuildTreeUsesTheTreesItWasBuiltFrom) {
  EXPECT_EQ(DataFiles::AssetsFolder(), std::filesystem::path(TELETURNIEJ_SOURCE_DIR "/assets"));
  EXPECT_EQ(DataFiles::ShippedDatabase(), std::filesystem::path(TELETURNIEJ_BINARY_DIR "/generated/teleturniej.db"));
}

}  // namespace
