#pragma once
// The one controller of a kind in the scene that is showing, as the screen's buttons reach it:
// searched for once, then kept for as long as it lives; an error in the log when the scene has
// none.
#include <string_view>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/Scene.h"
#include "platform/Log.h"

template <class Controller>
Controller* FindSceneController(engine::WeakRef<Controller>& cache, std::string_view missingMessage) {
  if (Controller* cached = cache.Get()) return cached;
  Controller* found = engine::App::Current().ActiveScene().template FindBehaviour<Controller>();
  if (!found) {
    platform::LogError(std::string(missingMessage));
    return nullptr;
  }
  cache = engine::WeakRef<Controller>(found);
  return found;
}
