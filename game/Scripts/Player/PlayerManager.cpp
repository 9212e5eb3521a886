#include "Scripts/Player/PlayerManager.h"

#include "Scripts/BackKey.h"

void PlayerManager::OnCreate() { GetApp().OpenSceneInBackground("game"); }

void PlayerManager::OnFrame() {
  if (AndroidBackKeyDown(GetApp())) GetApp().OpenSceneInBackground("menu");
}

void ButtonPlayerBack::Back() { GetApp().OpenSceneInBackground("menu"); }
