// The damage between two frames' draw lists: nothing when they are the same, else the box
// around every differing command's old and new pixels, turned shapes and clips included.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>

#include "../../engine/backends/sdl/DrawList.h"

namespace {

using engine::sdl::DrawList;

SDL_Texture* const kPicture = reinterpret_cast<SDL_Texture*>(0x10);  // compared, never drawn
const SDL_Color kOpaqueWhite{255, 255, 255, 255};

DrawList Frame(float redX, SDL_Color tint = kOpaqueWhite, double angle = 0, std::optional<SDL_Rect> clip = std::nullopt) {
  DrawList list;
  list.AddTexture(kPicture, {0, 0, 720, 1280}, 0, kOpaqueWhite, std::nullopt);  // the background
  list.AddTexture(kPicture, {redX, 100, 40, 20}, angle, tint, clip);
  return list;
}

bool Same(SDL_Rect a, SDL_Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(DrawListTest, TheSameFrameHasNoDamage) {
  const SDL_Rect damage = Frame(10).DamageAgainst(Frame(10));
  EXPECT_TRUE(SDL_RectEmpty(&damage));
}

TEST(DrawListTest, DamageIsTheBoxAroundTheDifferingCommandsOldAndNewPixels) {
  // Two pixels of bleed on every side of what a command covers.
  struct Case {
    const char* what;
    DrawList now;
    SDL_Rect damage;
  };
  const Case cases[] = {
      {"moved", Frame(110), {8, 98, 144, 24}},
      {"tinted in place", Frame(10, {255, 0, 0, 255}), {8, 98, 44, 24}},
      {"turned a quarter", Frame(10, kOpaqueWhite, 90), {8, 88, 44, 44}},
  };
  const DrawList before = Frame(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_Rect damage = c.now.DamageAgainst(before);
    EXPECT_TRUE(Same(damage, c.damage)) << damage.x << " " << damage.y << " " << damage.w << " " << damage.h;
  }
}

TEST(DrawListTest, ACommandAddedOrDroppedDamagesItsPixels) {
  DrawList more = Frame(10);
  more.AddShape({{{300, 300}, kOpaqueWhite, {0, 0}}, {{310, 300}, kOpaqueWhite, {0, 0}}, {{310, 320}, kOpaqueWhite, {0, 0}}}, {0, 1, 2},
                std::nullopt);
  const SDL_Rect added{298, 298, 14, 24};
  EXPECT_TRUE(Same(more.DamageAgainst(Frame(10)), added));
  EXPECT_TRUE(Same(Frame(10).DamageAgainst(more), added));

  DrawList clipped;
  clipped.AddTexture(kPicture, {0, 0, 720, 1280}, 0, kOpaqueWhite, std::nullopt);
  EXPECT_TRUE(Same(Frame(10, kOpaqueWhite, 0, SDL_Rect{0, 0, 30, 1280}).DamageAgainst(clipped), {8, 98, 22, 24}))
      << "only what its clip lets through";
}

}  // namespace
