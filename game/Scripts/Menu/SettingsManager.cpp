/*
 * Lets the name from BootScene decide between a filled card and none; Wire must bind the pointers
 * before OnActivate uses them.
 */
#include "Scripts/Menu/SettingsManager.h"

#include <string>

#include "Scripts/AvatarPicture.h"
#include "Scripts/Boot/BootScene.h"

void SettingsManager::Wire(engine::Wiring& wiring) {
  wiring.Field("userName", userName);
  wiring.Field("avatar", avatar);
  wiring.Field("delete", deleteButton);
  wiring.Field("playerCanvas", playerCanvas);
  wiring.Field("panelDeleteUser", panelDeleteUser);
}

void SettingsManager::OnActivate() {
  BootScene* boot = BootScene::Instance();
  const std::string name = boot->GetUserName();
  const bool hasProfile = name != "-";
  // Closed before the early return, so the question is hidden with or without a profile.
  panelDeleteUser->SetActive(false);
  playerCanvas->SetActive(hasProfile);
  deleteButton->SetActive(hasProfile);
  if (!hasProfile) return;
  userName->SetText(name);
  avatar->SetPicture(AvatarPicture(AvatarSet::profile, boot->GetPlayerGender(), boot->GetPlayerAvatar()));
}
