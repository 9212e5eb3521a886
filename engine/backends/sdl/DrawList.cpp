// Sections: commands and their pixels; the damage between two lists; replaying; the kept frame.
#include "DrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::sdl {
namespace {

// Linear filtering and edge smoothing reach a pixel past a shape's own edge.
constexpr int kBleed = 2;

// Rounds outward to whole pixels, then widens by the bleed: x from 10.4 to 20.2 gives a left edge
// of 8 and a width of 15, so pixels 8 to 22. A box wholly outside its clip becomes empty, and such
// a command neither adds damage nor is replayed.
SDL_Rect Around(float minX, float minY, float maxX, float maxY, const std::optional<SDL_Rect>& clip) {
  SDL_Rect rect{static_cast<int>(std::floor(minX)) - kBleed, static_cast<int>(std::floor(minY)) - kBleed, 0, 0};
  rect.w = static_cast<int>(std::ceil(maxX)) + kBleed - rect.x;
  rect.h = static_cast<int>(std::ceil(maxY)) + kBleed - rect.y;
  if (clip && !SDL_IntersectRect(&rect, &*clip, &rect)) return {0, 0, 0, 0};
  return rect;
}

bool Same(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool Same(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && Same(a.color, b.color) &&
         a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

// ---- commands and their pixels

bool DrawCommand::operator==(const DrawCommand& other) const {
  // The texture is compared by its address, so new pixels written into the same texture do not
  // count as a difference. The bounds are left out, as they follow from the fields compared here.
  if (texture != other.texture || angle != other.angle || !Same(color, other.color)) return false;
  if (target.x != other.target.x || target.y != other.target.y || target.w != other.target.w ||
      target.h != other.target.h)
    return false;
  if (clip.has_value() != other.clip.has_value() || (clip && !Same(*clip, *other.clip))) return false;
  return indices == other.indices &&
         std::equal(vertices.begin(), vertices.end(), other.vertices.begin(), other.vertices.end(),
                    [](const SDL_Vertex& a, const SDL_Vertex& b) { return Same(a, b); });
}

void DrawList::AddTexture(SDL_Texture* texture, const SDL_FRect& target, double angle, SDL_Color color,
                          const std::optional<SDL_Rect>& clip) {
  DrawCommand command{texture, target, angle, color, {}, {}, clip, {}};
  // The rectangle turned about its centre, and the box around that.
  const double radians = angle * std::numbers::pi / 180;
  // Absolute values, so that the half extents stay positive at any angle. A 100 by 20 target
  // turned by 90 degrees has c = 0 and s = 1, hence halfW = 10 and halfH = 50.
  const float c = static_cast<float>(std::abs(std::cos(radians))), s = static_cast<float>(std::abs(std::sin(radians)));
  const float halfW = (target.w * c + target.h * s) / 2, halfH = (target.w * s + target.h * c) / 2;
  const float cx = target.x + target.w / 2, cy = target.y + target.h / 2;
  command.bounds = Around(cx - halfW, cy - halfH, cx + halfW, cy + halfH, clip);
  commands.push_back(std::move(command));
}

void DrawList::AddShape(std::vector<SDL_Vertex> vertices, std::vector<int> indices,
                        const std::optional<SDL_Rect>& clip) {
  // The bounds below start from the first vertex, so a shape without vertices is not recorded.
  if (vertices.empty()) return;
  float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
  for (const SDL_Vertex& v : vertices) {
    minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
  }
  // The null texture marks the command as a shape for Replay. The extremes are gathered above
  // because the vertices are moved away here.
  DrawCommand command{nullptr, {}, 0, {}, std::move(vertices), std::move(indices), clip, {}};
  command.bounds = Around(minX, minY, maxX, maxY, clip);
  commands.push_back(std::move(command));
}

// ---- the damage between two lists

// Command by command in drawing order: where one differs, both its old and its new pixels are
// damaged (a command added or dropped shifts the rest, which then all count as differing).
SDL_Rect DrawList::DamageAgainst(const DrawList& before) const {
  SDL_Rect damage{0, 0, 0, 0};
  const std::size_t longest = std::max(commands.size(), before.commands.size());
  for (std::size_t i = 0; i < longest; ++i) {
    const DrawCommand* now = i < commands.size() ? &commands[i] : nullptr;
    const DrawCommand* then = i < before.commands.size() ? &before.commands[i] : nullptr;
    if (now && then && *now == *then) continue;
    // One rectangle covers it all: changes at x 0 to 10 and 90 to 100 damage 0 to 100, and
    // unchanged commands in between are replayed too.
    for (const DrawCommand* changed : {now, then})
      if (changed && !SDL_RectEmpty(&changed->bounds)) SDL_UnionRect(&damage, &changed->bounds, &damage);
  }
  return damage;
}

// ---- replaying

void DrawList::Replay(SDL_Renderer* renderer, const SDL_Rect& part) const {
  for (const DrawCommand& command : commands) {
    // A command without a clip still keeps to the part: the pixels outside it hold the last frame,
    // where a translucent command would be blended a second time.
    SDL_Rect clip = part;
    if (!SDL_HasIntersection(&command.bounds, &part)) continue;
    if (command.clip && !SDL_IntersectRect(&part, &*command.clip, &clip)) continue;
    SDL_RenderSetClipRect(renderer, &clip);
    if (command.texture) {
      // The modulation stays on the texture after a copy, so it is set for each command; another
      // one may use the same texture in a different colour.
      SDL_SetTextureColorMod(command.texture, command.color.r, command.color.g, command.color.b);
      SDL_SetTextureAlphaMod(command.texture, command.color.a);
      SDL_RenderCopyExF(renderer, command.texture, nullptr, &command.target, command.angle, nullptr, SDL_FLIP_NONE);
    } else {
      SDL_RenderGeometry(renderer, nullptr, command.vertices.data(), static_cast<int>(command.vertices.size()),
                         command.indices.data(), static_cast<int>(command.indices.size()));
    }
  }
}

// ---- the kept frame

bool FrameCanvas::Update(DrawList&& list, bool wholeFrame) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  // The first call, with no frame yet, comes through here too. A new texture holds nothing of the
  // last list, so drawing only the damage would leave the rest of it undefined.
  if (!frame || w != width || h != height) {
    frame.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (frame) SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
    width = w, height = h;
    wholeFrame = true;
  }
  // The comparison has to come before the next line replaces the shown list.
  const SDL_Rect part = wholeFrame ? SDL_Rect{0, 0, w, h} : list.DamageAgainst(shown);
  shown = std::move(list);
  if (SDL_RectEmpty(&part)) return false;
  // Without a kept frame (a renderer without target textures) the whole window is drawn.
  SDL_SetRenderTarget(renderer, frame.get());
  const SDL_Rect drawn = frame ? part : SDL_Rect{0, 0, w, h};
  SDL_RenderSetClipRect(renderer, &drawn);
  // Black under everything: the bars beside the layout.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  // Opaque and unblended, so that it wipes the part's old pixels; otherwise translucent commands
  // would pile up on those of the previous frame.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer, &drawn);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  shown.Replay(renderer, drawn);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  return true;
}

void FrameCanvas::CopyToWindow() {
  // Without a kept frame, Update has already drawn into the window itself.
  if (frame) SDL_RenderCopy(renderer, frame.get(), nullptr, nullptr);
}

}  // namespace engine::sdl
