// What the input's marks look like, read from the draw list the painter records: a held button
// or toggle drawn darker and a few units lower with its content, the input field that the
// typing goes to framed in the focus colour with a caret after its text; and the bars beside
// the layout in a window of another shape showing the scene's backdrop, not black.
#include <algorithm>
#include <vector>

#include "WindowTesting.h"

namespace {

using engine::sdl::DrawCommand;
using engine::sdl::DrawList;
using window_testing::Add;
using window_testing::WindowTest;

// The commands' pixel boxes of the textures that a colour tints (r, g, b), in drawing order.
std::vector<const DrawCommand*> Tinted(const DrawList& list, SDL_Color color) {
  std::vector<const DrawCommand*> found;
  for (const auto& command : list.Commands())
    if (command.texture && command.color.r == color.r && command.color.g == color.g && command.color.b == color.b)
      found.push_back(&command);
  return found;
}

// Filled shapes whose every vertex has this colour.
std::vector<const DrawCommand*> Shapes(const DrawList& list, SDL_Color color) {
  std::vector<const DrawCommand*> found;
  for (const auto& command : list.Commands()) {
    if (command.texture || command.vertices.empty()) continue;
    const auto& c = command.vertices.front().color;
    if (c.r == color.r && c.g == color.g && c.b == color.b) found.push_back(&command);
  }
  return found;
}

float Width(const DrawCommand& shape) {
  auto [low, high] = std::minmax_element(shape.vertices.begin(), shape.vertices.end(),
                                         [](const auto& a, const auto& b) { return a.position.x < b.position.x; });
  return high->position.x - low->position.x;
}

TEST_F(WindowTest, AHeldButtonOrToggleIsDrawnDarkerAndLowerWithItsContent) {
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const bool toggle : {false, true}) {
    SCOPED_TRACE(toggle ? "toggle" : "button");
    engine::Group root;
    engine::Image& control = toggle ? static_cast<engine::Image&>(Add<engine::Toggle>(root, {0, 0}, {200, 100}))
                                    : Add<engine::Button>(root, {0, 0}, {200, 100});
    control.SetPicture("test/white");
    Add<engine::Image>(control, {0, 0}, {50, 20}).SetColor({1, 0, 0, 1});  // its content
    const DrawList up = backend.Record({&root});
    control.SetHeld(true);
    const DrawList held = backend.Record({&root});

    const auto faceUp = Tinted(up, {255, 255, 255, 255});
    ASSERT_EQ(faceUp.size(), 1u);
    EXPECT_EQ(Tinted(held, {255, 255, 255, 255}).size(), 0u) << "no longer at its full colour";
    const auto faceHeld = Tinted(held, {199, 199, 199, 255});
    ASSERT_EQ(faceHeld.size(), 1u) << "darker";
    EXPECT_FLOAT_EQ(faceHeld[0]->target.y - faceUp[0]->target.y, 4) << "four units lower";
    EXPECT_FLOAT_EQ(faceHeld[0]->target.x, faceUp[0]->target.x);
    const auto contentUp = Shapes(up, {255, 0, 0, 255}), contentHeld = Shapes(held, {255, 0, 0, 255});
    ASSERT_EQ(contentUp.size(), 1u);
    ASSERT_EQ(contentHeld.size(), 1u);
    EXPECT_FLOAT_EQ(contentHeld[0]->vertices[0].position.y - contentUp[0]->vertices[0].position.y, 4)
        << "its content goes down with it";
  }
}

TEST_F(WindowTest, TheFieldThatTheTypingGoesToIsFramedWithACaretAfterItsText) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const SDL_Color focusColour{242, 140, 13, 255}, caretColour{0, 0, 0, 255};
  struct Case {
    const char* text;
    bool focused;
  };
  for (const Case& c : {Case{"", false}, Case{"", true}, Case{"Ala", true}, Case{"Ala", false}}) {
    SCOPED_TRACE(std::string(c.text) + (c.focused ? " focused" : ""));
    engine::Group root;
    auto& field = Add<engine::InputField>(root, {0, 0}, {400, 80});
    field.SetFont("fonts/main");
    field.SetPlaceholder("login");
    field.SetText(c.text);
    field.SetTypingFocus(c.focused);
    const DrawList list = backend.Record({&root});
    EXPECT_EQ(Shapes(list, focusColour).size(), c.focused ? 1u : 0u) << "the focus frame";
    const auto carets = Shapes(list, caretColour);
    ASSERT_EQ(carets.size(), c.focused ? 1u : 0u);
    if (!c.focused) continue;
    EXPECT_NEAR(Width(*carets[0]), 3, 0.01);
    const float caretX = carets[0]->vertices[0].position.x;
    // The field's text starts 12 units in from its left edge (pixel 160 in this window).
    if (std::string(c.text).empty()) {
      EXPECT_NEAR(caretX, 160 + 12, 1) << "at the start of an empty field";
    } else {
      const auto text = std::find_if(list.Commands().begin(), list.Commands().end(),
                                     [](const DrawCommand& command) { return command.texture != nullptr; });
      ASSERT_NE(text, list.Commands().end());
      EXPECT_NEAR(caretX, text->target.x + text->target.w, 2) << "right after the text";
    }
  }
}

// The backdrop is the scene root's first child that is a picture as large as the layout.
TEST_F(WindowTest, TheBarsBesideTheLayoutShowTheScenesBackdrop) {
  ASSERT_NO_FATAL_FAILURE(Open(1080, 960));  // 540 pixels of layout, 270 pixels of bar each side
  struct Case {
    const char* name;
    bool picture;
    bool barsShowIt;
  };
  for (const Case& c : {Case{"a picture", true, true}, Case{"a plain colour", false, false}}) {
    SCOPED_TRACE(c.name);
    engine::Group root;
    auto& backdrop = Add<engine::Image>(root, {0, 0}, {720, 1280});
    if (c.picture) backdrop.SetPicture("test/red");
    else backdrop.SetColor({1, 0, 0, 1});
    const auto shot = backend.DrawAndCapture({&root});
    for (const int x : {10, 1070}) {
      const auto pixel = window_testing::Rgb::Of(shot.At(x, 480));
      if (c.barsShowIt) {
        EXPECT_TRUE(pixel.Near({179, 0, 0}, 8)) << pixel << " the backdrop, dimmed";
      } else {
        EXPECT_TRUE(pixel.Near({0, 0, 0}, 6)) << pixel;
      }
    }
    EXPECT_TRUE(window_testing::Rgb::Of(shot.At(540, 480)).Near({255, 0, 0}, 6)) << "the layout itself as it is";
  }
}

}  // namespace
