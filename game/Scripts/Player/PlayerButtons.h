#pragma once
// The profile screen's buttons. Each sits on its button (btn), registers its one press handler
// when the scene is created and forwards the press to the controller (PlayerManager::Instance()).
//
//   ButtonAvatar       one of the five avatars
//   ButtonClearInput   empties its input field
//   ButtonEditAvatar   spreads the avatars out for a new choice
//   ButtonGender       the woman ("k") or man ("m") choice; its letter g is set in the layout
//   ButtonNext         registers the profile
//   ButtonPlayerBack   back to the menu
#include <string>

#include "Scripts/PressButton.h"
#include "engine/Element.h"

class ButtonAvatar : public PressButton {
 public:
  void Avatar();

 protected:
  void OnPress() override { Avatar(); }
};

class ButtonClearInput : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;
  void Clear();

  engine::InputField* input = nullptr;

 protected:
  void OnPress() override { Clear(); }
};

class ButtonEditAvatar : public PressButton {
 public:
  void Edit();

 protected:
  void OnPress() override { Edit(); }
};

class ButtonGender : public PressButton {
 public:
  void DescribeFields(engine::Fields& fields) override;
  void Gender();

  std::string g;

 protected:
  void OnPress() override { Gender(); }
};

class ButtonNext : public PressButton {
 public:
  void OnNext();

 protected:
  void OnPress() override { OnNext(); }
};

class ButtonPlayerBack : public PressButton {
 public:
  void Back();

 protected:
  void OnPress() override { Back(); }
};
