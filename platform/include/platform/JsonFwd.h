#pragma once
// The JSON tree's name alone, for headers that only pass trees by reference; code that reads,
// builds or holds a tree includes platform/Json.h (the whole library, slow to compile).
#include <nlohmann/json_fwd.hpp>

namespace platform {
using Json = nlohmann::json;
}
