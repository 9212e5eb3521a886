// Sections: the tree walk; the element kinds (image, toggle, slider, input field, label);
// text placement; shapes and textures about a place; clipping of lists.
#include "Painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/Resources.h"
#include "PictureCache.h"
#include "TextCache.h"

namespace engine::sdl {
namespace {

// A disabled button's picture is drawn at this share of its colour.
constexpr float kDisabledDimming = 0.5f;
// A held button or toggle: its face darker, it and its content a few units lower.
constexpr float kHeldDimming = 0.78f;
constexpr float kHeldDrop = 4;
// The input field that the typing goes to: its frame and its caret.
constexpr Color kFocusColor{0.95f, 0.55f, 0.05f, 1};
constexpr float kFocusFrame = 4;
constexpr float kCaretWidth = 3;
// The backdrop beside the layout: rastered this small and stretched, so that it comes blurred,
// and dimmed, so that the layout's edge is seen.
constexpr int kBackdropRaster = 24;
constexpr float kBackdropDimming = 0.7f;
constexpr Color kFrameColor{0.45f, 0.45f, 0.5f, 1};
constexpr Color kTrackColor{0.8f, 0.8f, 0.82f, 1};
constexpr Color kFillColor{0.98f, 0.72f, 0.15f, 1};
constexpr Color kMarkColor{0.1f, 0.55f, 0.25f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr float kInputPadding = 12;

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
// Scales the colour's own alpha and does not replace it: 0.5 at a place of alpha 0.5 gives 0.25.
Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

// ---- the tree walk

void Painter::Draw(const Element& root, const Viewport& value, DrawList& into) {
  // The helpers below read the viewport and the list from these members, so both must be set
  // before the walk starts.
  viewport = value;
  list = &into;
  DrawElement(root, Place{});
}

void Painter::DrawBackdrop(const Element& root, const Viewport& value, int windowWidth, int windowHeight,
                           DrawList& into) {
  if (value.left < 0.5f && value.top < 0.5f) return;  // no bars
  const auto& children = root.Children();
  // Only direct children of the root are searched, and the first match wins. The kind is tested
  // before the cast to Image, which is valid for that kind alone.
  const auto backdrop = std::find_if(children.begin(), children.end(), [](const auto& child) {
    return child->IsActive() && child->Kind() == ElementKind::Image && child->Size().x >= kLayoutWidth &&
           child->Size().y >= kLayoutHeight && !static_cast<const Image&>(*child).Picture().empty();
  });
  if (backdrop == children.end()) return;
  const auto& image = static_cast<const Image&>(**backdrop);
  // The height is integer arithmetic: 24 * 16 / 9 gives 42.
  auto picture = pictures.Get(image.Picture(), kBackdropRaster, kBackdropRaster * 16 / 9);
  if (picture.placeholder) return;
  // As large as covers the window, keeping the layout's shape, centred.
  const float scale = std::max(windowWidth / kLayoutWidth, windowHeight / kLayoutHeight);
  // The larger ratio is used because the smaller one would leave strips of the window uncovered.
  // The side that is then too long gets a negative offset below and sticks out equally at both
  // ends.
  const float width = kLayoutWidth * scale, height = kLayoutHeight * scale;
  const Color tint = image.Tint();
  const Color color{tint.r * kBackdropDimming, tint.g * kBackdropDimming, tint.b * kBackdropDimming, 1};
  into.AddTexture(picture.texture, {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height}, 0,
                  ToSdl(color), std::nullopt);
}

// Draws the element first and its children after it, in order, so that later ones lie on top. An
// inactive or fully transparent element takes its whole subtree with it.
void Painter::DrawElement(const Element& element, const Place& parent) {
  if (!element.IsActive()) return;
  const Vec2 local = element.Position();
  const float drop = element.IsHeld() ? kHeldDrop : 0;
  // Rotation adds up and alpha multiplies down the tree: a child at 0.5 in a parent at 0.5 is
  // drawn at 0.25. Layout y grows upwards, so subtracting the drop lowers the element, and its
  // children follow because they start from this place.
  const Place place{{parent.centre.x + local.x, parent.centre.y + local.y - drop},
                    parent.rotation + element.Rotation(),
                    parent.alpha * element.Alpha()};
  if (place.alpha <= 0) return;
  const float held = element.IsHeld() ? kHeldDimming : 1;

  // Each kind is made by its own class (Element.cpp), so the kind names the class.
  bool clipped = false;
  switch (element.Kind()) {
    case ElementKind::Toggle: {
      const auto& toggle = static_cast<const Toggle&>(element);
      DrawImage(toggle, place, held);
      DrawToggleMark(toggle, place);
      break;
    }
    case ElementKind::Button: {
      const auto& button = static_cast<const Button&>(element);
      // Disabled wins over held: such a button gets the disabled dimming alone, though a held one
      // is still drawn lower.
      DrawImage(button, place, button.IsEnabled() ? held : kDisabledDimming);
      break;
    }
    case ElementKind::Image: DrawImage(static_cast<const Image&>(element), place, 1); break;
    case ElementKind::Text: DrawLabel(static_cast<const Text&>(element), place); break;
    case ElementKind::Slider: DrawSlider(static_cast<const Slider&>(element), place); break;
    case ElementKind::Input: DrawInput(static_cast<const InputField&>(element), place); break;
    case ElementKind::List:
      PushClip(place, element.Size());
      clipped = true;
      break;
    // Groups, covers and screen elements have no look of their own.
    case ElementKind::Group:
    case ElementKind::Cover:
    case ElementKind::Screen: break;
  }

  // A list whose clip came out empty shows nothing, so its children are skipped. The pop below
  // still runs, because each push needs its pop or later elements would be drawn with this list's
  // clip.
  if (!clipped || clips.back().w > 0)
    for (const auto& child : element.Children()) DrawElement(*child, place);
  if (clipped) PopClip();
}

// ---- the element kinds

void Painter::DrawImage(const Image& image, const Place& place, float dimming) {
  const Vec2 size = image.Size();
  const Color tint = image.Tint();
  const Color color{tint.r * dimming, tint.g * dimming, tint.b * dimming, tint.a * place.alpha};
  if (image.Picture().empty()) {
    // Without a picture the tint itself is the look: a plain rectangle of that colour.
    FillQuad(place, {}, size, color);
    return;
  }
  // The picture is asked for in the pixels it will cover, not in layout units: 100 units at a
  // scale of 1.5 ask for 150 pixels.
  auto picture = pictures.Get(image.Picture(), static_cast<int>(std::lround(size.x * viewport.scale)),
                              static_cast<int>(std::lround(size.y * viewport.scale)));
  // The placeholder keeps its own colours so that it is seen for what it is.
  DrawTexture(picture.texture, place, {}, size, picture.placeholder ? WithAlpha(kWhite, place.alpha) : color);
}

void Painter::DrawToggleMark(const Toggle& toggle, const Place& place) {
  if (!toggle.IsOn()) return;
  const float side = std::min(toggle.Size().x, toggle.Size().y);
  const Color color = WithAlpha(kMarkColor, place.alpha);
  // The tick is sized by the shorter side and centred about the place. With a side of 50 it runs
  // from (-15, 1) down to (-4, -12) and up to (16, 14), in strokes 6 wide.
  const Vec2 a{-0.3f * side, 0.02f * side}, b{-0.08f * side, -0.24f * side}, c{0.32f * side, 0.28f * side};
  StrokeLine(place, a, b, 0.12f * side, color);
  StrokeLine(place, b, c, 0.12f * side, color);
}

void Painter::DrawSlider(const Slider& slider, const Place& place) {
  const Vec2 size = slider.Size();
  const float range = slider.Maximum() - slider.Minimum();
  // A range of zero or less gives 0 and avoids the division; a value outside the limits is held at
  // the nearer end.
  const float fraction = range > 0 ? std::clamp((slider.Value() - slider.Minimum()) / range, 0.0f, 1.0f) : 0;
  const float track = std::max(size.y * 0.25f, 4.0f);
  const float filled = size.x * fraction;
  const float handleX = -size.x / 2 + filled;
  FillQuad(place, {}, {size.x, track}, WithAlpha(kTrackColor, place.alpha));
  // The bar is placed by its centre, hence half the filled width. For a width of 200 and a
  // fraction of 0.25, 50 units are filled: the bar's centre is at -75 and the handle at -50. At a
  // fraction of 0 FillQuad draws nothing.
  FillQuad(place, {-size.x / 2 + filled / 2, 0}, {filled, track}, WithAlpha(kFillColor, place.alpha));
  // The white disc on top is smaller, so that a ring of the frame colour remains: with a height of
  // 40 the radii are 18 and 15.2.
  FillDisc(place, {handleX, 0}, size.y * 0.45f, WithAlpha(kFrameColor, place.alpha));
  FillDisc(place, {handleX, 0}, size.y * 0.38f, WithAlpha(kWhite, place.alpha));
}

void Painter::DrawInput(const InputField& input, const Place& place) {
  const Vec2 size = input.Size();
  const bool focused = input.HasTypingFocus();
  const float frame = focused ? kFocusFrame : 2;
  // The frame is what is left of this full-size quad once the smaller white one covers its middle,
  // so the order matters.
  FillQuad(place, {}, size, WithAlpha(focused ? kFocusColor : kFrameColor, place.alpha));
  FillQuad(place, {}, {size.x - 2 * frame, size.y - 2 * frame}, WithAlpha(kWhite, place.alpha));
  const bool empty = input.Content().empty();
  Label label{empty ? input.Placeholder() : input.Content(), input.Font(), input.FontSize(), input.FontSize(),
              HAlign::Left, VAlign::Middle, false,
              empty ? WithAlpha(input.Tint(), 0.5f) : input.Tint()};
  const Vec2 box{size.x - 2 * kInputPadding, size.y};
  // Text longer than the field shows its end, where the typing is.
  const auto& block = texts.Get({label.text, resources.Font(label.font), label.size, label.size, box.x, box.y, false,
                                 viewport.scale});
  // The layout's widths are in pixels and the box is in layout units, hence the division. Wrapping
  // is off, so the first width is the one looked at.
  const float textWidth = block.layout.widths.empty() ? 0 : block.layout.widths[0] / viewport.scale;
  // Aligned right, an overlong text starts left of its box, and the clip at the field's edge cuts
  // it there.
  if (textWidth > box.x) label.hAlign = HAlign::Right;
  PushClip(place, size);
  if (clips.back().w > 0) {
    DrawText(label, place, {}, box);
    // The caret stands where the next letter goes: after the text, or at the start of an empty field.
    if (focused) {
      // Half the caret's width is added because FillQuad takes a centre. In a field 200 wide the
      // box is 176; a text of 60 puts the caret's centre at -88 + 60 + 1.5 = -26.5, its left edge
      // just at the text's end. For overlong text the minimum holds it at the box's right edge.
      const float x = -box.x / 2 + (empty ? 0 : std::min(textWidth, box.x)) + kCaretWidth / 2;
      FillQuad(place, {x, 0}, {kCaretWidth, static_cast<float>(input.FontSize()) * 1.1f},
               WithAlpha(input.Tint(), place.alpha));
    }
  }
  PopClip();
}

void Painter::DrawLabel(const Text& text, const Place& place) {
  // A minimum of 0 or less means that the font is not shrunk. One above the font size is lowered
  // to it, since the layout needs a minimum of at most the size: 40 for a size of 32 becomes 32.
  const int minSize = text.MinFontSize() > 0 ? std::min(text.MinFontSize(), text.FontSize()) : text.FontSize();
  DrawText({text.Content(), text.Font(), text.FontSize(), minSize, text.HorizontalAlign(), text.VerticalAlign(),
            text.Wraps(), text.Tint(), text.Ellipsis()},
           place, {}, text.Size());
}

// ---- text placement

void Painter::DrawText(const Label& label, const Place& place, Vec2 offset, Vec2 box) {
  if (label.text.empty()) return;
  const float scale = viewport.scale;
  const auto& block = texts.Get(
      {label.text, resources.Font(label.font), label.size, label.minSize, box.x, box.y, label.wrap, scale, label.ellipsis});
  // Lines are placed in pixels, measured right and down from the box's top left corner, because
  // the block's sizes are in pixels; only the finished centre goes back to layout units.
  const float boxWidth = box.x * scale, boxHeight = box.y * scale;
  const float blockHeight = static_cast<float>(block.layout.Height());
  float top = 0;
  // A block taller than the box gets a negative top and sticks out equally above and below.
  if (label.vAlign == VAlign::Middle) top = (boxHeight - blockHeight) / 2;
  if (label.vAlign == VAlign::Bottom) top = boxHeight - blockHeight;
  const Color color = WithAlpha(label.color, place.alpha);
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    const auto& line = block.lines[i];
    // A line without a texture still counts in i, so the lines after it keep their distance.
    if (!line.texture) continue;
    const float width = static_cast<float>(line.width), height = static_cast<float>(line.height);
    float left = 0;
    if (label.hAlign == HAlign::Center) left = (boxWidth - width) / 2;
    if (label.hAlign == HAlign::Right) left = boxWidth - width;
    const float y = top + static_cast<float>(i) * static_cast<float>(block.layout.lineSkip);
    // Turns pixels from the top left corner into units from the box's centre, with y upwards. In a
    // box of 200 by 100 at scale 2, a first line of 100 by 40 pixels at the top left has its
    // centre at (50 / 2 - 100, 50 - 20 / 2) = (-75, 40).
    const Vec2 centre{offset.x + (left + width / 2) / scale - box.x / 2, offset.y + box.y / 2 - (y + height / 2) / scale};
    DrawTexture(line.texture.get(), place, centre, {width / scale, height / scale}, color);
  }
}

// ---- shapes and textures about a place

SDL_FPoint Painter::Point(const Place& place, float x, float y) const {
  // The point is turned about the place's centre in layout units and only then mapped to pixels.
  // At 90 degrees (1, 0) becomes (0, 1), which is counter-clockwise with y upwards.
  const float angle = place.rotation * std::numbers::pi_v<float> / 180;
  const float c = std::cos(angle), s = std::sin(angle);
  return viewport.ToPixels({place.centre.x + x * c - y * s, place.centre.y + x * s + y * c});
}

void Painter::FillQuad(const Place& place, Vec2 centre, Vec2 size, Color color) {
  // An inner quad can come out with no size, as in a field thinner than its two frames; negative
  // halves would otherwise draw it mirrored.
  if (size.x <= 0 || size.y <= 0) return;
  const float hw = size.x / 2, hh = size.y / 2;
  FillCorners(place,
              {{{centre.x - hw, centre.y - hh}, {centre.x + hw, centre.y - hh}, {centre.x + hw, centre.y + hh},
                {centre.x - hw, centre.y + hh}}},
              color);
}

// The corners must go round the outline in order: the two triangles share the diagonal from the
// first to the third, and a crossed order would not fill the shape.
void Painter::FillCorners(const Place& place, const std::array<Vec2, 4>& corners, Color color) {
  if (color.a <= 0) return;
  const SDL_Color vertexColor = ToSdl(color);
  std::vector<SDL_Vertex> vertices(4);
  for (std::size_t i = 0; i < 4; ++i) vertices[i] = {Point(place, corners[i].x, corners[i].y), vertexColor, {0, 0}};
  list->AddShape(std::move(vertices), {0, 1, 2, 0, 2, 3}, Clip());
}

void Painter::FillDisc(const Place& place, Vec2 centre, float radius, Color color) {
  if (radius <= 0 || color.a <= 0) return;
  constexpr int kSegments = 32;
  const SDL_Color vertexColor = ToSdl(color);
  // A fan of triangles: vertex 0 is the centre and 1 to 32 are the rim.
  std::vector<SDL_Vertex> vertices(kSegments + 1);
  std::vector<int> indices(kSegments * 3);
  vertices[0] = {Point(place, centre.x, centre.y), vertexColor, {0, 0}};
  for (int i = 0; i < kSegments; ++i) {
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
    vertices[i + 1] = {Point(place, centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)),
                       vertexColor, {0, 0}};
    indices[i * 3] = 0;
    indices[i * 3 + 1] = i + 1;
    // The remainder closes the circle: for the last segment, 31, it gives 32 % 32 + 1 = 1, the
    // first rim vertex.
    indices[i * 3 + 2] = (i + 1) % kSegments + 1;
  }
  list->AddShape(std::move(vertices), std::move(indices), Clip());
}

void Painter::StrokeLine(const Place& place, Vec2 from, Vec2 to, float width, Color color) {
  const float length = std::hypot(to.x - from.x, to.y - from.y);
  // A line of no length has no direction, and the division below needs one.
  if (length <= 0) return;
  // Half a width along the line past each end (round-free joints), and half a width across.
  const float half = width / 2;
  // For a line from (0, 0) to (10, 0) of width 4, along is (2, 0) and across (0, 2), so the quad
  // runs from -2 to 12 and from -2 to 2.
  const Vec2 along{(to.x - from.x) / length * half, (to.y - from.y) / length * half};
  const Vec2 across{-along.y, along.x};
  const Vec2 a{from.x - along.x, from.y - along.y}, b{to.x + along.x, to.y + along.y};
  FillCorners(place,
              {{{a.x + across.x, a.y + across.y}, {b.x + across.x, b.y + across.y}, {b.x - across.x, b.y - across.y},
                {a.x - across.x, a.y - across.y}}},
              color);
}

void Painter::DrawTexture(SDL_Texture* texture, const Place& place, Vec2 centre, Vec2 size, Color color) {
  if (!texture || color.a <= 0) return;
  const SDL_FPoint middle = Point(place, centre.x, centre.y);
  const float width = size.x * viewport.scale, height = size.y * viewport.scale;
  // Only the middle is turned about the place here. The rectangle stays upright, and the angle
  // passed on turns it about its own centre.
  const SDL_FRect target{middle.x - width / 2, middle.y - height / 2, width, height};
  // SDL turns clockwise on a y-down screen; layout rotations turn counter-clockwise.
  list->AddTexture(texture, target, -place.rotation, ToSdl(color), Clip());
}

// ---- clipping of lists

void Painter::PushClip(const Place& place, Vec2 size) {
  // SDL clips to upright rectangles, so the clip is the box around the four turned corners. For a
  // list turned by 45 degrees it is larger than the list: 100 by 100 pixels gives 141 by 141.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (auto [x, y] : std::array<std::pair<float, float>, 4>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}) {
    const SDL_FPoint p = Point(place, x * size.x / 2, y * size.y / 2);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  SDL_Rect rect{static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)),
                static_cast<int>(std::lround(maxX - minX)), static_cast<int>(std::lround(maxY - minY))};
  // Cut to the enclosing clip, so that an inner list can't draw outside the outer one. Where they
  // don't meet, the width of 0 is what DrawElement and DrawInput test to skip the content.
  if (!clips.empty() && !SDL_IntersectRect(&rect, &clips.back(), &rect)) rect = {0, 0, 0, 0};
  clips.push_back(rect);
}

void Painter::PopClip() { clips.pop_back(); }

std::optional<SDL_Rect> Painter::Clip() const {
  // No clip at all differs from an empty rectangle: the first leaves drawing unrestricted, the
  // second lets nothing through.
  if (clips.empty()) return std::nullopt;
  return clips.back();
}

}  // namespace engine::sdl
