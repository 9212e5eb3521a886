/*
 * Turns presses into changes of a panel's active state and alpha, pages opened by address, or, for
 * a deletion, calls on BootScene and MenuManager. No button remembers whether a panel is open:
 * that state lives in the group, reached through pointers that Wire must have filled before a
 * press.
 */
#include "Scripts/Menu/SettingsButtons.h"

#include "Config.h"
#include "Scripts/Boot/BootScene.h"
#include "Scripts/Menu/MenuManager.h"
#include "engine/App.h"
#include "engine/Tween.h"

namespace {

constexpr double kSettingsFade = 0.1;

}  // namespace

// The base call binds PressButton's own fields; an override that left it out would bind only the
// panel.
void ButtonSettings::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("panelSettings", panelSettings);
}

// From the alpha it has: a panel closed at full alpha opens at full alpha at once.
void ButtonSettings::ShowSettings() {
  panelSettings->SetActive(true);
  engine::Fade(*panelSettings, 1, kSettingsFade);
}

void ButtonBack::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("panelSettings", panelSettings);
}

void ButtonBack::hideSettings() {
  // Alpha 0 lets the next ShowSettings fade in from nothing; deactivating alone would keep the
  // alpha at 1.
  panelSettings->SetAlpha(0);
  panelSettings->SetActive(false);
}

void ButtonDeleteUser::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("panelSettings", panelSettings);
  wiring.Field("panelDeleteUser", panelDeleteUser);
}

// ResetUser runs first because ShowTodayScore reads the total back from BootScene and counts up to
// it. The top-three sequence is started on the menu, not on this button, so a MenuManager must be
// live.
void ButtonDeleteUser::Delete() {
  BootScene::Instance()->ResetUser();
  panelDeleteUser->SetActive(false);
  panelSettings->SetActive(false);
  MenuManager* menu = MenuManager::Instance();
  menu->StartSequence(menu->GetTopScores());
  // The total was reset with the profile.
  menu->ShowTodayScore();
}

void ButtonKeepUser::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("panelDeleteUser", panelDeleteUser);
}

void ButtonRODO::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("panelSettings", panelSettings);
  wiring.Field("panelRODO", panelRODO);
}

void ButtonRODO::hideSettings() {
  panelSettings->SetActive(false);
  panelRODO->SetActive(true);
}

void ButtonPrivacy::showPrivacy() { GetApp().OpenUrl(Config::PrivacyPolicyAddress()); }

void RODOPrivacy::rodoPrivacy() { GetApp().OpenUrl(Config::PrivacyPolicyAddress()); }

void ButtonPopupClose::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("popup", popup);
}

void ButtonPopupClose::Popup() { popup->SetActive(false); }

void ButtonPopupOK::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("popup", popup);
}

void ButtonPopupOK::Popup() {
  GetApp().OpenUrl(Config::DonationAddress());
  popup->SetActive(false);
}

void ButtonShowPanel::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("panel", panel);
}

void ButtonHidePanel::Wire(engine::Wiring& wiring) {
  PressButton::Wire(wiring);
  wiring.Field("panel", panel);
}
