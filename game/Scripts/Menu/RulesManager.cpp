/*
 * The Back key, polled every frame, and the back button both open the menu scene in the
 * background.
 */
#include "Scripts/Menu/RulesManager.h"

#include "Scripts/BackKey.h"
#include "engine/App.h"

void RulesManager::OnFrame() {
  if (AndroidBackKeyDown(GetApp())) GetApp().OpenSceneInBackground("menu");
}

void ButtonRulesBack::Back() { GetApp().OpenSceneInBackground("menu"); }
