// The app's built-in settings: each in the form its user needs.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Config.h"
#include "Scripts/ScenePositions.h"
#include "engine/App.h"

namespace {

struct SettingCase {
  const char* name;
  const std::string& (*value)();
  const char* form;
};

const SettingCase kSettings[] = {
    {"AdUnitHasPublisherAndUnitNumbers", Config::InterstitialAdUnitId, R"(ad-unit-[0-9]{16}/[0-9]{10})"},
    {"PrivacyPolicyIsAWebPage", Config::PrivacyPolicyAddress, R"(https://[a-z0-9.-]+/\S+)"},
    {"DonationIsAWebPage", Config::DonationAddress, R"(https://[a-z0-9.-]+/\S+)"},
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

class BuiltInSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(BuiltInSettings, HaveTheirForm) {
  EXPECT_TRUE(std::regex_match(GetParam().value(), std::regex(GetParam().form))) << GetParam().value();
}

INSTANTIATE_TEST_SUITE_P(Config, BuiltInSettings, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// What reads the service address given at start (--service) is tested where it is read: the
// program's won final goes to the given service (flows), every screen's requests to its own.
// Built in there is none: the app runs a local service of its own (flows) and, when that cannot
// start, asks nobody.
TEST(Config, NamesNoServiceOfItsOwn) { EXPECT_EQ(Config::ServiceBaseAddress(), ""); }

// The scenes that the game opens by number are at those positions of the build list.
TEST(ScenePositions, NameTheScenesOfTheBuildList) {
  const std::filesystem::path scenes = TELETURNIEJ_SOURCE_DIR "/assets/scenes";
  const engine::BuildList list = engine::LoadBuildList(scenes / "build.json", scenes);
  const std::pair<int, const char*> cases[] = {
      {ScenePosition::boot, "boot"},
      {ScenePosition::menu, "menu"},
      {ScenePosition::player, "player"},
      {ScenePosition::loader, "loader"},
  };
  for (const auto& [position, name] : cases) {
    ASSERT_LT(static_cast<std::size_t>(position), list.size()) << name;
    EXPECT_EQ(list[static_cast<std::size_t>(position)].name, name);
  }
}

}  // namespace
