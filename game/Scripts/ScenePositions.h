#pragma once
// Build positions of the scenes that the game opens by number (assets/scenes/build.json); the
// other moves open their scene by name.
namespace ScenePosition {

inline constexpr int boot = 0;
inline constexpr int menu = 1;
inline constexpr int player = 2;
inline constexpr int loader = 4;

}  // namespace ScenePosition
