#pragma once
// JSON tree: parse text, index objects by key and arrays by position.
#include <nlohmann/json.hpp>

namespace platform {
using Json = nlohmann::json;
}
