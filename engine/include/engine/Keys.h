#pragma once
// The names of the keys, as layouts name them on elements ("keys": ["space", "return"]) and as
// the console presses them: "a" to "z", "0" to "9", "space", "return", "backspace" and the arrows
// "left", "right", "up", "down", and "back": the Back key (Escape in the window) has its own way
// in, and where it acts (Android) it clicks an element that names it instead of reaching the
// screens' own handlers.
#include <optional>
#include <string_view>

#include "engine/Element.h"

namespace engine {

bool IsKeyName(std::string_view name);

// Keys that an input field with the typing focus keeps for its text.
bool TypesText(std::string_view name);

// The unit step on screen of an arrow key (y up); none for every other key.
std::optional<Vec2> ArrowDirection(std::string_view name);

}  // namespace engine
