// The game screen's buttons: each press goes to the controller, or moves to another scene.
//
//   board and turn     ButtonGrzybek, ButtonQuestion, ButtonAnswer, ButtonBonusOK
//   final round        ButtonFinal, ButtonFinalDelete, ButtonFinalEnd
//   result panels      ButtonShare
//   leaving the game   ButtonRetry, ButtonMenu, ButtonGameBack, ButtonExitNo, ButtonExitYes
#include "Scripts/Gameplay/GameButtons.h"

#include <string>

#include "Scripts/Boot/BootScene.h"
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/ScenePositions.h"
#include "Scripts/SoundEffects.h"
#include "engine/App.h"

namespace {

// The loader scene shows an advertisement when one is ready, then opens the named scene.
void GoThroughLoader(const std::string& target) {
  if (BootScene* boot = BootScene::Instance()) boot->SetOnChangeSceneAction(target);
  engine::App::Current().OpenScene(ScenePosition::loader);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// board and turn

void ButtonGrzybek::startGame() {
  // Disabled until the next question, stage or final round enables it again.
  btn->SetEnabled(false);
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (gm->GetStage() == "START") {
    gm->StartGame();
  } else {
    PlaySoundEffect("buzzer");
    gm->ShowUserAnswer();
  }
}

void ButtonQuestion::startGame() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const int pos = std::stoi(btn->Name());
  gm->SetCurrentQuestion(pos);
  if (gm->isBonus(pos)) {
    // The wager sequence hides the cell and, once the stake is confirmed, shows the question.
    btn->SetPicture("game/bonus");
    gm->ShowBonus(btn);
    return;
  }
  gm->OnQuestionSelected();
  btn->SetActive(false);
}

void ButtonAnswer::Wire(engine::Wiring& w) {
  PressButton::Wire(w);
  w.Field("selected", selected);
  w.Field("answerText", answerText);
  w.Field("blocker", blocker);
}

void ButtonAnswer::OnClick() {
  selected->SetActive(true);
  // The cover lies over all four answers: no second answer can be pressed.
  blocker->SetActive(true);
  if (GameManager* gm = GameManager::Instance()) gm->OnAnswer(answerText->Content(), selected);
}

void ButtonBonusOK::Wire(engine::Wiring& w) {
  PressButton::Wire(w);
  w.Field("panel", panel);
}

void ButtonBonusOK::OnClick() {
  PlaySoundEffect("stake");
  panel->SetAlpha(0);
  panel->SetActive(false);
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (gm->isFinal()) gm->OnFinalStart();
  else gm->OnQuestionSelected();
}

// ---------------------------------------------------------------------------------------------
// final round

void ButtonFinal::OnClick() {
  // Each tile is used once until the next delete.
  btn->SetEnabled(false);
  btn->SetPicture("final/tile_seleted");
  PlaySoundEffect("tile");
  if (GameManager* gm = GameManager::Instance()) gm->OnAnswerFinal(btn);
}

void ButtonFinalDelete::OnClick() {
  if (GameManager* gm = GameManager::Instance()) gm->OnFinalDelete();
}

void ButtonFinalEnd::OnClick() {
  if (GameManager* gm = GameManager::Instance()) gm->OnFinalEnd();
}

// ---------------------------------------------------------------------------------------------
// result panels

void ButtonShare::Wire(engine::Wiring& w) {
  PressButton::Wire(w);
  w.Field("confirmation", confirmation);
}

void ButtonShare::Share() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const bool copied = engine::App::Current().SetClipboardText(gm->ShareText());
  confirmation->SetText(copied ? "SKOPIOWANO DO SCHOWKA" : "NIE UDAŁO SIĘ SKOPIOWAĆ DO SCHOWKA");
}

// ---------------------------------------------------------------------------------------------
// leaving the game

void ButtonRetry::Retry() { GoThroughLoader("game"); }

void ButtonMenu::GoToMenu() { GoThroughLoader("menu"); }

void ButtonGameBack::Wire(engine::Wiring& w) {
  PressButton::Wire(w);
  w.Field("panelExit", panelExit);
}

void ButtonGameBack::showExit() { panelExit->SetActive(true); }

void ButtonExitNo::Wire(engine::Wiring& w) {
  PressButton::Wire(w);
  w.Field("exit", exit);
}

void ButtonExitNo::HideExit() { exit->SetActive(false); }

void ButtonExitYes::Exit() {
  // Straight to the menu, with no advertisement; nothing of the game is recorded.
  engine::App::Current().OpenScene(ScenePosition::menu);
}
