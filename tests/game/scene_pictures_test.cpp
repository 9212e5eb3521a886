// Every picture the screens show exists: the pictures named in every scene's layout, and the
// ones the controllers give by name (lights, highlights, cells, avatars, signatures, the
// ranking's tabs).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/Classes.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace {

// The macro has to expand to a string literal, since it is joined with "/assets" at compile time.
const std::filesystem::path kAssets = TELETURNIEJ_SOURCE_DIR "/assets";

// Built at the first call and shared by both tests, so the font map is read once; the reference
// stays valid until the program ends.
const engine::Resources& Assets() {
  static const engine::Resources resources({kAssets}, kAssets / "fonts" / "map.json");
  return resources;
}

// Adds to the list the pictures of an element and everything below it, depth first. Images without
// a picture name are skipped, as they have no file to look for.
void CollectPictures(const engine::Element& element, std::vector<std::string>& pictures) {
  if (const auto* image = dynamic_cast<const engine::Image*>(&element); image && !image->Picture().empty())
    pictures.push_back(image->Picture());
  // The template for a list's rows is held apart from its children, so a walk over the children
  // alone would miss its pictures.
  if (const auto* list = dynamic_cast<const engine::ScrollList*>(&element); list && list->Template())
    CollectPictures(*list->Template(), pictures);
  for (const auto& child : element.Children()) CollectPictures(*child, pictures);
}

TEST(ScenePictures, EveryLayoutsPicturesExist) {
  engine::Registry registry;
  RegisterGameClasses(registry);
  const engine::BuildList scenes = engine::LoadBuildList(kAssets / "scenes" / "build.json", kAssets / "scenes");
  ASSERT_FALSE(scenes.empty());
  // The controllers are made with the scene and ask the app for their generators' seeds.
  engine::AppConfig config;
  config.steppedClock = true;
  // Not used by name, but it must exist before the first LoadScene and outlive the loop, as the
  // controllers turn to it while they are made.
  const engine::App app(config, engine::MakeHeadlessBackend(), registry, scenes, Assets(), nullptr);
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    SCOPED_TRACE(scenes[i].name);
    const auto scene = engine::LoadScene(scenes[i].layout, scenes[i].name, static_cast<int>(i), registry);
    std::vector<std::string> pictures;
    CollectPictures(scene->Root(), pictures);
    for (const std::string& picture : pictures) EXPECT_TRUE(Assets().Picture(picture)) << picture;
  }
}

// Kept by hand: a picture that a controller newly gives by name is checked only once it is added
// here. The loops make 20 avatars (two genders, five numbers, two folders), such as
// "rank/player_k_1", and 40 signs.
std::vector<std::string> PicturesGivenByName() {
  std::vector<std::string> pictures = {
      "game/kafelek01", "game/bonus",   "game/light_yellow", "game/light_green",
      "game/light_red", "game/btn_yellow", "game/btn_green", "game/btn_red",
      "game/win",       "game/player/player_-_-"};  // the last: a player without a profile yet
  for (const char* gender : {"k", "m"})
    for (int avatar = 1; avatar <= 5; ++avatar)
      for (const char* folder : {"game/player/player_", "rank/player_"})
        pictures.push_back(folder + std::string(gender) + "_" + std::to_string(avatar));
  for (const char* ranking : {"rank/ranking_btn_on", "rank/ranking_btn_of", "rank/player_guest"})
    pictures.push_back(ranking);
  for (int sign = 1; sign <= 20; ++sign) {
    pictures.push_back("signs/" + std::to_string(sign));
    pictures.push_back("signs/b" + std::to_string(sign));
  }
  return pictures;
}

TEST(ScenePictures, PicturesTheControllersNameExist) {
  for (const std::string& picture : PicturesGivenByName()) EXPECT_TRUE(Assets().Picture(picture)) << picture;
}

}  // namespace
