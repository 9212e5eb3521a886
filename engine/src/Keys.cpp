/*
 * Recognises the key names a layout may list and sorts them by use. IsKeyName accepts the union of
 * the text-typing names, the four arrows, "return" and "back"; matching is exact and lower-case,
 * so "a" passes and "A" does not.
 */
#include "engine/Keys.h"

namespace engine {
namespace {

bool IsLetterOrDigit(std::string_view name) {
  return name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'));
}

}  // namespace

bool IsKeyName(std::string_view name) {
  return IsLetterOrDigit(name) || name == "return" || name == "back" || TypesText(name) ||
         ArrowDirection(name).has_value();
}

bool TypesText(std::string_view name) { return IsLetterOrDigit(name) || name == "space" || name == "backspace"; }

std::optional<Vec2> ArrowDirection(std::string_view name) {
  if (name == "left") return Vec2{-1, 0};
  if (name == "right") return Vec2{1, 0};
  if (name == "up") return Vec2{0, 1};
  if (name == "down") return Vec2{0, -1};
  return std::nullopt;
}

}  // namespace engine
