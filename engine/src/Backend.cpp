// The pointer button's names in layouts and on the console.
#include "engine/Backend.h"

#include <stdexcept>

#include "platform/Json.h"

namespace engine {

void to_json(platform::Json& json, PointerButton button) { json = button == PointerButton::Left ? "left" : "right"; }

void from_json(const platform::Json& json, PointerButton& button) {
  if (json == "left") button = PointerButton::Left;
  else if (json == "right") button = PointerButton::Right;
  else throw std::invalid_argument("a pointer button is \"left\" or \"right\"");
}

}  // namespace engine
