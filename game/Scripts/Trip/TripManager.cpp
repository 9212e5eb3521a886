/*
 * Both exits open the same scene; the Back key is polled every frame.
 */
#include "Scripts/Trip/TripManager.h"

#include "Scripts/BackKey.h"
#include "engine/App.h"

void TripManager::OnFrame() {
  if (AndroidBackKeyDown(GetApp())) GetApp().OpenSceneInBackground("menu");
}

void ButtonTripBack::Back() { GetApp().OpenSceneInBackground("menu"); }
