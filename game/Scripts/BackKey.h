#pragma once
// The Back key acts on Android only; elsewhere it does nothing.
#include "engine/App.h"

inline bool AndroidBackKeyDown(const engine::App& app) { return app.IsAndroid() && app.BackKeyDown(); }
