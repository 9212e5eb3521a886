#pragma once
// The game screen's classes by the names that its layout uses.
#include "engine/Registry.h"

void RegisterGameplayClasses(engine::Registry& registry);
