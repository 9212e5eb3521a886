#pragma once
// The game screen's buttons. Each sits on its button (btn), registers its one press handler
// when the scene is created and forwards the press to the controller (GameManager::Instance()).
//
//   ButtonGrzybek       the buzzer: START, then a buzz
//   ButtonQuestion      a board cell, named "1" to "9"
//   ButtonAnswer        answers A to D
//   ButtonBonusOK       the wager panel's OK
//   ButtonRetry, ButtonMenu, ButtonShare         result panels: play again, back to the menu,
//                                                the result put on the clipboard
//   ButtonGameBack, ButtonExitNo, ButtonExitYes  the exit confirmation
//   ButtonFinal, ButtonFinalDelete, ButtonFinalEnd  the final round's tiles, delete and end
#include "Scripts/PressButton.h"
#include "engine/Element.h"

class ButtonGrzybek : public PressButton {
 public:
  void startGame();

 protected:
  void OnPress() override { startGame(); }
};

class ButtonQuestion : public PressButton {
 public:
  void startGame();

 protected:
  void OnPress() override { startGame(); }
};

class ButtonAnswer : public PressButton {
 public:
  void Wire(engine::Wiring& w) override;
  void OnClick();

  engine::Image* selected = nullptr;
  engine::Text* answerText = nullptr;
  engine::ScreenElement* blocker = nullptr;

 protected:
  void OnPress() override { OnClick(); }
};

class ButtonBonusOK : public PressButton {
 public:
  void Wire(engine::Wiring& w) override;
  void OnClick();

  engine::Group* panel = nullptr;

 protected:
  void OnPress() override { OnClick(); }
};

class ButtonRetry : public PressButton {
 public:
  void Retry();

 protected:
  void OnPress() override { Retry(); }
};

class ButtonMenu : public PressButton {
 public:
  void GoToMenu();

 protected:
  void OnPress() override { GoToMenu(); }
};

class ButtonShare : public PressButton {
 public:
  void Wire(engine::Wiring& w) override;
  void Share();

  engine::Text* confirmation = nullptr;  // the panel's line that says whether it was copied

 protected:
  void OnPress() override { Share(); }
};

class ButtonGameBack : public PressButton {
 public:
  void Wire(engine::Wiring& w) override;
  void showExit();

  engine::Group* panelExit = nullptr;

 protected:
  void OnPress() override { showExit(); }
};

class ButtonExitNo : public PressButton {
 public:
  void Wire(engine::Wiring& w) override;
  void HideExit();

  engine::Group* exit = nullptr;

 protected:
  void OnPress() override { HideExit(); }
};

class ButtonExitYes : public PressButton {
 public:
  void Exit();

 protected:
  void OnPress() override { Exit(); }
};

class ButtonFinal : public PressButton {
 public:
  void OnClick();

 protected:
  void OnPress() override { OnClick(); }
};

class ButtonFinalDelete : public PressButton {
 public:
  void OnClick();

 protected:
  void OnPress() override { OnClick(); }
};

class ButtonFinalEnd : public PressButton {
 public:
  void OnClick();

 protected:
  void OnPress() override { OnClick(); }
};
