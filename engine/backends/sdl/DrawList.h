#pragma once
// One frame's drawing as a list of commands (textures and filled shapes, each with its clip),
// so that a frame is compared with the one before it: only the pixels that the differing
// commands touch, old and new, are drawn again. The frame is kept in a texture of the window's
// size, into which the damaged part is redrawn and which is then shown whole.
//
//   DrawCommand   a texture copy or a filled shape, and the pixels it can touch
//   DrawList      recording, the damage against another list, replaying into a part
//   FrameCanvas   the kept frame: the damage drawn into it, then shown
#include <SDL.h>

#include <optional>
#include <vector>

#include "../common/SdlHandles.h"

namespace engine::sdl {

struct DrawCommand {
  SDL_Texture* texture = nullptr;  // null: a filled shape
  SDL_FRect target{};              // the texture's rectangle, turned by angle about its centre
  double angle = 0;
  SDL_Color color{};               // the texture's colour and opacity modulation
  std::vector<SDL_Vertex> vertices;  // the shape's
  std::vector<int> indices;
  std::optional<SDL_Rect> clip;
  SDL_Rect bounds{};  // every pixel the command can touch

  bool operator==(const DrawCommand& other) const;
};

class DrawList {
 public:
  void Clear() { commands.clear(); }
  void AddTexture(SDL_Texture* texture, const SDL_FRect& target, double angle, SDL_Color color,
                  const std::optional<SDL_Rect>& clip);
  void AddShape(std::vector<SDL_Vertex> vertices, std::vector<int> indices, const std::optional<SDL_Rect>& clip);

  // The smallest rectangle holding every pixel that differs from the other list's frame; empty
  // when the two frames are the same.
  SDL_Rect DamageAgainst(const DrawList& before) const;
  // Draws the commands that touch the part, clipped to it.
  void Replay(SDL_Renderer* renderer, const SDL_Rect& part) const;

  const std::vector<DrawCommand>& Commands() const { return commands; }

 private:
  std::vector<DrawCommand> commands;
};

class FrameCanvas {
 public:
  explicit FrameCanvas(SDL_Renderer* renderer) : renderer(renderer) {}

  // Draws the list into the kept frame: the part that differs from the last list drawn, or the
  // whole frame when the window's size changed or its content was lost. False when nothing
  // differs (nothing needs showing).
  bool Update(DrawList&& list, bool wholeFrame);
  // Copies the kept frame to the window (then shown by the renderer's present).
  void CopyToWindow();

 private:
  SDL_Renderer* renderer;
  TexturePtr frame;
  int width = 0, height = 0;
  DrawList shown;  // the list the kept frame holds
};

}  // namespace engine::sdl
