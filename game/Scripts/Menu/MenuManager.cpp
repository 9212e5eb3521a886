#include "Scripts/Menu/MenuManager.h"

#include "Scripts/Boot/BootScene.h"
#include "engine/Scene.h"

engine::WeakRef<MenuManager> MenuManager::_instance;

void MenuManager::OnCreate() {
  if (MenuManager* live = _instance.Get(); live && live != this) {
    OwnerScene().Destroy(*this);
    return;
  }
  _instance = engine::WeakRef<MenuManager>(this);
  BootScene::Instance()->PlayMenuSound();
  // Last: the consent form shows over the finished menu.
  BootScene::Instance()->ShowConsentForm();
}
