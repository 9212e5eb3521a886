#include "Scripts/Menu/MenuButtons.h"

#include "engine/App.h"

namespace {

constexpr int kPlayerScene = 2;

}  // namespace

void ButtonMenuGame::StartGame() { GetApp().OpenSceneInBackground(kPlayerScene); }

void ButtonMenuRank::Rules() { GetApp().OpenSceneInBackground("rank"); }

void ButtonMenuRules::Rules() { GetApp().OpenSceneInBackground("rules"); }

void ButtonMenuTrip::Trip() { GetApp().OpenSceneInBackground("trip"); }
