#pragma once
// Draws element trees into a draw list: each element after its parent, later siblings in front;
// inactive subtrees and fully transparent ones are skipped.
#include <SDL.h>

#include <array>
#include <optional>
#include <vector>

#include "DrawList.h"

#include "engine/Element.h"
#include "Viewport.h"

namespace engine {
class Resources;
}

namespace engine::sdl {

class PictureCache;
class TextCache;

class Painter {
 public:
  Painter(PictureCache& pictures, TextCache& texts, const Resources& resources)
      : pictures(pictures), texts(texts), resources(resources) {}

  void Draw(const Element& root, const Viewport& viewport, DrawList& into);
  // A window of another shape than the layout's: the bars beside it show the scene's backdrop
  // (the first of the root's children that is a picture covering the layout), blurred and
  // dimmed, stretched over the whole window.
  void DrawBackdrop(const Element& root, const Viewport& viewport, int windowWidth, int windowHeight, DrawList& into);

 private:
  // An element's centre in layout units from the root's centre, its turn and its opacity,
  // each carried down from its parents.
  struct Place {
    Vec2 centre;
    float rotation = 0;
    float alpha = 1;
  };
  void DrawElement(const Element& element, const Place& parent);
  void DrawImage(const Image& image, const Place& place, float dimming);
  void DrawToggleMark(const Toggle& toggle, const Place& place);
  void DrawSlider(const Slider& slider, const Place& place);
  void DrawInput(const InputField& input, const Place& place);
  void DrawLabel(const Text& text, const Place& place);

  struct Label {
    std::string text;
    std::string font;
    int size, minSize;
    HAlign hAlign;
    VAlign vAlign;
    bool wrap;
    Color color;
    bool ellipsis = false;
  };
  // A label laid in a box of the given size centred at an offset from the place's centre.
  void DrawText(const Label& label, const Place& place, Vec2 offset, Vec2 box);

  // Shapes in layout units about a place: (x, y) from its centre, turned with it.
  SDL_FPoint Point(const Place& place, float x, float y) const;
  void FillQuad(const Place& place, Vec2 centre, Vec2 size, Color color);
  void FillCorners(const Place& place, const std::array<Vec2, 4>& corners, Color color);
  void FillDisc(const Place& place, Vec2 centre, float radius, Color color);
  void StrokeLine(const Place& place, Vec2 from, Vec2 to, float width, Color color);
  void DrawTexture(SDL_Texture* texture, const Place& place, Vec2 centre, Vec2 size, Color color);

  void PushClip(const Place& place, Vec2 size);
  void PopClip();
  std::optional<SDL_Rect> Clip() const;

  DrawList* list = nullptr;
  PictureCache& pictures;
  TextCache& texts;
  const Resources& resources;
  Viewport viewport;
  std::vector<SDL_Rect> clips;
};

}  // namespace engine::sdl
