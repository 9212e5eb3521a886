#pragma once
// The profile card of the settings panel, read afresh from the settings row each time the panel
// opens: the login name and the avatar, or no card and no delete button without a profile. A
// delete question left open when the panel closed does not come back with it.
#include "engine/Behaviour.h"
#include "engine/Element.h"

class SettingsManager : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& wiring) override;
  void OnActivate() override;

  engine::Text* userName = nullptr;
  engine::Image* avatar = nullptr;
  engine::Button* deleteButton = nullptr;  // the layout's `delete`
  engine::Group* playerCanvas = nullptr;
  engine::Group* panelDeleteUser = nullptr;
};
