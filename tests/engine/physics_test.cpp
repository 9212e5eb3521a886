// The pointer and the colliders: a ray from the camera through a point meets the front-most
// visible box collider whose rectangle holds the point; the backend's pointer reaches the app.
#include <gtest/gtest.h>

#include <string>

#include "EngineTesting.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace {

using namespace engine;
using engine_testing::Json;

// A pad at (100, 50) inside a group moved by (0, 100); a sticker in front of its right half;
// a hidden sheet over its left half.
const char* padLayout = R"([
  {"id": "panel", "kind": "group", "rect": [0, 100, 720, 600], "children": [
    {"id": "pad", "kind": "image", "rect": [100, 50, 200, 100], "behaviours": [{"class": "BoxCollider"}]}
  ]},
  {"id": "sticker", "kind": "image", "rect": [170, 150, 60, 100], "behaviours": [{"class": "BoxCollider"}]},
  {"id": "sheet", "kind": "image", "active": false, "rect": [30, 150, 60, 100], "behaviours": [{"class": "BoxCollider"}]}
])";

TEST(Raycast, MeetsTheFrontMostVisibleColliderUnderThePoint) {
  TempFolder folder;
  auto scene = LoadScene(folder.Write("pad.json", Json{{"elements", Json::parse(padLayout)}}.dump()), "pad", 0,
                         engine_testing::TestRegistry());
  struct Case {
    Vec2 point;
    const char* hit;  // the collider's element, or "" for none
  };
  const Case cases[] = {
      {{100, 150}, "pad"},   {{0, 100}, "pad"},      {{200, 200}, "sticker"}, {{30, 150}, "pad"},
      {{-1, 150}, ""},       {{100, 201}, ""},       {{100, 50}, ""},
  };
  for (const auto& c : cases) {
    auto hit = Raycast(*scene, RayFromCamera(c.point));
    std::string where = std::to_string(c.point.x) + ", " + std::to_string(c.point.y);
    ASSERT_EQ(hit.has_value(), *c.hit != '\0') << where;
    if (!hit) continue;
    EXPECT_EQ(hit->collider->Host().Id(), c.hit) << where;
    EXPECT_EQ(hit->point.x, c.point.x) << where;
    EXPECT_EQ(hit->point.y, c.point.y) << where;
  }
}

class PointerTest : public engine_testing::AppTest {};

TEST_F(PointerTest, TheBackendsPointerReachesTheAppAndAFrameWithoutOneKeepsIt) {
  MakeApp({{"pad", Json::array()}});
  app->Start();
  backend->next.pointer = PointerState{{12, -34}, true, false};
  Frames(1, 1.0 / 60);
  backend->next.pointer.reset();
  Frames(1, 1.0 / 60);
  EXPECT_EQ(app->Pointer().at.x, 12);
  EXPECT_EQ(app->Pointer().at.y, -34);
  EXPECT_TRUE(app->Pointer().Held(PointerButton::Left));
  EXPECT_FALSE(app->Pointer().Held(PointerButton::Right));
}

}  // namespace
