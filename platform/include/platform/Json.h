#pragma once
// JSON tree: parse text, index objects by key and arrays by position.
#include <nlohmann/json.hpp>

#include "platform/JsonFwd.h"
