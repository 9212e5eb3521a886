#pragma once
// The game screen's buttons. Each holds references to its own controls (btn: the button it
// sits on), registers its one press handler when the scene is created and forwards the press
// to the controller (GameManager::Instance()).
//
//   ButtonGrzybek       the buzzer: START, then a buzz
//   ButtonQuestion      a board cell, named "1" to "9"
//   ButtonAnswer        answers A to D
//   ButtonBonusOK       the wager panel's OK
//   ButtonRetry, ButtonMenu                     result panels: play again, back to the menu
//   ButtonGameBack, ButtonExitNo, ButtonExitYes  the exit confirmation
//   ButtonFinal, ButtonFinalDelete, ButtonFinalEnd  the final round's tiles, delete and end
#include "engine/Behaviour.h"
#include "engine/Element.h"

class ButtonGrzybek : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override { w.Host(btn); }
  void OnCreate() override;
  void startGame();

  engine::Button* btn = nullptr;
};

class ButtonQuestion : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override { w.Host(btn); }
  void OnCreate() override;
  void startGame();

  engine::Button* btn = nullptr;
};

class ButtonAnswer : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override;
  void OnCreate() override;
  void OnClick();

  engine::Image* selected = nullptr;
  engine::Button* btn = nullptr;
  engine::Text* answerText = nullptr;
  engine::ScreenElement* blocker = nullptr;
};

class ButtonBonusOK : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override;
  void OnCreate() override;
  void OnClick();

  engine::Button* btn = nullptr;
  engine::Group* panel = nullptr;
};

class ButtonRetry : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override { w.Host(btn); }
  void OnCreate() override;
  void Retry();

  engine::Button* btn = nullptr;
};

class ButtonMenu : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override { w.Host(btn); }
  void OnCreate() override;
  void GoToMenu();

  engine::Button* btn = nullptr;
};

class ButtonGameBack : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override;
  void OnCreate() override;
  void showExit();

  engine::Button* btn = nullptr;
  engine::Group* panelExit = nullptr;
};

class ButtonExitNo : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override;
  void OnCreate() override;
  void HideExit();

  engine::Button* btn = nullptr;
  engine::Group* exit = nullptr;
};

class ButtonExitYes : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override { w.Host(btn); }
  void OnCreate() override;
  void Exit();

  engine::Button* btn = nullptr;
};

// The final round's controls: wired to their buttons; their presses come with the final
// round's tiles and reveal.
class ButtonFinal : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override { w.Host(btn); }

  engine::Button* btn = nullptr;
};

class ButtonFinalDelete : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override { w.Host(btn); }

  engine::Button* btn = nullptr;
};

class ButtonFinalEnd : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& w) override { w.Host(btn); }

  engine::Button* btn = nullptr;
};
