/*
 * Each press method asks the app to open one scene in the background; the game button passes a
 * ScenePosition constant, the others a scene name.
 */
#include "Scripts/Menu/MenuButtons.h"

#include "Scripts/ScenePositions.h"
#include "engine/App.h"

void ButtonMenuGame::StartGame() { GetApp().OpenSceneInBackground(ScenePosition::player); }

void ButtonMenuRank::Rules() { GetApp().OpenSceneInBackground("rank"); }

void ButtonMenuRules::Rules() { GetApp().OpenSceneInBackground("rules"); }

void ButtonMenuTrip::Trip() { GetApp().OpenSceneInBackground("trip"); }

void ButtonMenuStats::Stats() { GetApp().OpenSceneInBackground("stats"); }
