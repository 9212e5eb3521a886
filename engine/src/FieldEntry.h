#pragma once
// The name of a behaviour's field entry as layouts and errors write it: "f", or "f[i]" for entry
// i of an array field.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline std::string FieldEntry(std::string_view field, std::optional<std::size_t> index) {
  std::string name(field);
  if (index) name += "[" + std::to_string(*index) + "]";
  return name;
}

}  // namespace engine
