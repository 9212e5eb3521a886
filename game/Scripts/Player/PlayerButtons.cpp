/*
 * Presses on the profile form go to PlayerManager, looked up anew each time and dropped when
 * Instance() gives null; clearing a field and returning to the menu need no controller.
 */
#include "Scripts/Player/PlayerButtons.h"

#include "Scripts/Player/PlayerManager.h"
#include "engine/App.h"
#include "platform/Json.h"

void ButtonAvatar::Avatar() {
  // OnAvatar needs the button itself: it compares its Name() with the current choice and moves it
  // to the front.
  if (PlayerManager* manager = PlayerManager::Instance()) manager->OnAvatar(btn);
}

void ButtonClearInput::Wire(engine::Wiring& w) {
  PressButton::Wire(w);
  w.Field("input", input);
}

void ButtonClearInput::Clear() { input->SetText(""); }

void ButtonEditAvatar::Edit() {
  if (PlayerManager* manager = PlayerManager::Instance()) manager->OnEdit();
}

void ButtonGender::DescribeFields(engine::Fields& f) { f.Add("g", g); }

void ButtonGender::Gender() {
  if (PlayerManager* manager = PlayerManager::Instance()) manager->OnGender(g);
}

void ButtonNext::OnNext() {
  if (PlayerManager* manager = PlayerManager::Instance()) manager->OnNext();
}

void ButtonPlayerBack::Back() { GetApp().OpenSceneInBackground("menu"); }
