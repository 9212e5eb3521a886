// The profile screen's signature pad: while the pointer's left button is held over the pad,
// every frame adds a dot where the pointer is, turned as the template is; nothing is drawn
// with the button up, off the pad, or while the pad is hidden.
#include <gtest/gtest.h>

#include "PlayerScreenTesting.h"
#include "Scripts/Player/PlayerManager.h"
#include "engine/Scene.h"

namespace {

using player_testing::Json;
using player_testing::PlayerScreenTest;

class PlayerDraw : public PlayerScreenTest {
 protected:
  // The dots drawn so far: the pad's children but the template.
  Json Dots() {
    Json dots = Json::array();
    const Json pad = Get("pad");
    for (const Json& child : pad["children"])
      if (child["id"] != "baseDot") dots.push_back(child);
    return dots;
  }
};

TEST_F(PlayerDraw, AHeldPointerOverThePadDrawsADotEveryFrameWhereItIs) {
  OpenForm();
  const Json pad = Get("pad");
  const float x = pad["x"].get<float>() - 120, y = pad["y"].get<float>() + 30;
  Do({{"pointer", {x, y}}, {"held", true}});
  Tick(3.0 / 60);
  Do({{"pointer", {x + 50, y - 20}}, {"held", true}});
  Frame(1.0 / 60);
  const Json dots = Dots();
  ASSERT_EQ(dots.size(), 4u);
  for (std::size_t i = 0; i < dots.size(); ++i) {
    EXPECT_TRUE(dots[i]["visible"]) << i;
    EXPECT_EQ(dots[i]["picture"], "player/dot");
    EXPECT_EQ(dots[i]["x"], i < 3 ? -120.0f : -70.0f) << i;  // relative to the pad's centre
    EXPECT_EQ(dots[i]["y"], i < 3 ? 30.0f : 10.0f) << i;
  }
}

TEST_F(PlayerDraw, NothingIsDrawnWithTheButtonUpOffThePadOrOverAHiddenPad) {
  struct Case {
    const char* name;
    bool held;
    bool onPad;
    bool padShown;
  };
  const Case cases[] = {
      {"the button up", false, true, true},
      {"off the pad", true, false, true},
      {"the pad hidden", true, true, false},
  };
  for (const auto& c : cases) {
    OpenForm();
    PlayerManager& manager = *PlayerManager::Instance();
    manager.OwnerScene().Find("pad")->SetActive(c.padShown);
    const Json pad = Get("pad");
    const Json at = c.onPad ? Json{pad["x"], pad["y"]} : Json{0, 500};
    Do({{"pointer", at}, {"held", c.held}});
    Tick(0.2);
    EXPECT_TRUE(Dots().empty()) << c.name;
  }
}

TEST_F(PlayerDraw, EveryDotIsTurnedAsTheTemplateIs) {
  OpenForm();
  PlayerManager::Instance()->OwnerScene().Find("baseDot")->SetRotation(30);
  Do({{"pointer", "pad"}, {"held", true}});
  Frame(1.0 / 60);
  ASSERT_EQ(Dots().size(), 1u);
  const engine::Element& pad = *PlayerManager::Instance()->OwnerScene().Find("pad");
  EXPECT_EQ(pad.Children().back()->Rotation(), 30);
}

}  // namespace
