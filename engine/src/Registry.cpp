/*
 * Creates behaviours by class name through stored factories; an unknown name gives null, not an
 * error.
 */
#include "engine/Registry.h"

namespace engine {

std::unique_ptr<Behaviour> Registry::Make(std::string_view className) const {
  auto it = factories.find(className);
  return it == factories.end() ? nullptr : it->second();
}

bool Registry::Has(std::string_view className) const { return factories.find(className) != factories.end(); }

}  // namespace engine
