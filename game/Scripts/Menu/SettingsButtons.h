#pragma once
// The controls of the menu's settings panel, privacy panel and pop-up; each forwards its one
// press to its one operation.
//
//   settings panel   ButtonSettings, ButtonBack, ButtonRODO, ButtonPrivacy
//   delete question  ButtonDeleteUser (its TAK), ButtonKeepUser (its NIE); the panel's
//                    delete button only shows the question
//   privacy panel    RODOPrivacy
//   pop-up           ButtonPopup, ButtonPopupClose, ButtonPopupOK
//   layout actions   ButtonShowPanel, ButtonHidePanel: a panel shown or hidden by the layout
//                    alone (the pop-up's opening, the privacy panel's closing)
#include "Scripts/PressButton.h"

// Opens the settings panel: active, then its alpha animated to 1.
class ButtonSettings : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;
  void ShowSettings();

 protected:
  void OnPress() override { ShowSettings(); }

 private:
  engine::Group* panelSettings = nullptr;
};

// Closes the settings panel, its alpha back to 0.
class ButtonBack : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;
  void hideSettings();

 protected:
  void OnPress() override { hideSettings(); }

 private:
  engine::Group* panelSettings = nullptr;
};

// The question's TAK: deletes the profile, closes the question and the panel and fetches the
// top three again.
class ButtonDeleteUser : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;
  void Delete();

 protected:
  void OnPress() override { Delete(); }

 private:
  engine::Group* panelSettings = nullptr;
  engine::Group* panelDeleteUser = nullptr;
};

// The question's NIE: the question closes, the profile and the panel stay.
class ButtonKeepUser : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;

 protected:
  void OnPress() override { panelDeleteUser->SetActive(false); }

 private:
  engine::Group* panelDeleteUser = nullptr;
};

// From the settings panel to the privacy panel.
class ButtonRODO : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;
  void hideSettings();

 protected:
  void OnPress() override { hideSettings(); }

 private:
  engine::Group* panelSettings = nullptr;
  engine::Group* panelRODO = nullptr;
};

// The privacy-policy page in the system's browser, from the settings panel.
class ButtonPrivacy : public PressButton {
 public:
  void showPrivacy();

 protected:
  void OnPress() override { showPrivacy(); }
};

// The same page, from the link on the privacy panel.
class RODOPrivacy : public PressButton {
 public:
  void rodoPrivacy();

 protected:
  void OnPress() override { rodoPrivacy(); }
};

// The pop-up's picture: a press on it does nothing.
class ButtonPopup : public PressButton {
 public:
  void Popup() {}

 protected:
  void OnPress() override {}
};

class ButtonPopupClose : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;
  void Popup();

 protected:
  void OnPress() override { Popup(); }

 private:
  engine::Group* popup = nullptr;
};

// The donation page in the system's browser, then the pop-up closes.
class ButtonPopupOK : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;
  void Popup();

 protected:
  void OnPress() override { Popup(); }

 private:
  engine::Group* popup = nullptr;
};

class ButtonShowPanel : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;

 protected:
  void OnPress() override { panel->SetActive(true); }

 private:
  engine::Group* panel = nullptr;
};

class ButtonHidePanel : public PressButton {
 public:
  void Wire(engine::Wiring& wiring) override;

 protected:
  void OnPress() override { panel->SetActive(false); }

 private:
  engine::Group* panel = nullptr;
};
