// One list of every behaviour class of the game; a new class is one more line.
#include "Scripts/Classes.h"

#include "Scripts/Boot/BootScene.h"
#include "Scripts/Boot/LoaderManager.h"
#include "Scripts/Gameplay/GameplayClasses.h"
#include "Scripts/Menu/MenuButtons.h"
#include "Scripts/Menu/MenuManager.h"
#include "Scripts/Menu/MenuToggles.h"
#include "Scripts/Menu/SettingsButtons.h"
#include "Scripts/Menu/SettingsManager.h"
#include "Scripts/Menu/RulesManager.h"
#include "Scripts/Player/Draw.h"
#include "Scripts/Player/PlayerButtons.h"
#include "Scripts/Player/PlayerManager.h"
#include "Scripts/Rank/Rank.h"
#include "Scripts/Stats/StatsManager.h"
#include "Scripts/Trip/TripManager.h"
#include "engine/Physics.h"
#include "engine/Registry.h"

// Fills the registry it is given with pairs of a C++ class and a text name, so that a behaviour
// can be found by a string. The class is a template argument, which means its header has to be
// included above, while the name is a plain literal the compiler can't compare with the class.
// Renaming a class therefore leaves its string as it was, and a changed string no longer matches a
// layout that still uses the old one.
void RegisterGameClasses(engine::Registry& registry) {
  registry.Add<BootScene>("BootScene");
  registry.Add<LoaderManager>("LoaderManager");
  registry.Add<MenuManager>("MenuManager");
  registry.Add<ButtonMenuGame>("ButtonMenuGame");
  registry.Add<ButtonMenuRank>("ButtonMenuRank");
  registry.Add<ButtonMenuRules>("ButtonMenuRules");
  registry.Add<ButtonMenuTrip>("ButtonMenuTrip");
  registry.Add<ButtonMenuStats>("ButtonMenuStats");
  registry.Add<SettingsManager>("SettingsManager");
  registry.Add<ButtonSettings>("ButtonSettings");
  // Names carry no screen or namespace, so each screen's back button needs a distinct one:
  // ButtonBack here, ButtonRulesBack, ButtonPlayerBack and others below.
  registry.Add<ButtonBack>("ButtonBack");
  registry.Add<ButtonDeleteUser>("ButtonDeleteUser");
  registry.Add<ButtonKeepUser>("ButtonKeepUser");
  registry.Add<ButtonRODO>("ButtonRODO");
  registry.Add<ButtonPrivacy>("ButtonPrivacy");
  registry.Add<RODOPrivacy>("RODOPrivacy");
  registry.Add<ButtonPopup>("ButtonPopup");
  registry.Add<ButtonPopupClose>("ButtonPopupClose");
  registry.Add<ButtonPopupOK>("ButtonPopupOK");
  registry.Add<ButtonShowPanel>("ButtonShowPanel");
  registry.Add<ButtonHidePanel>("ButtonHidePanel");
  registry.Add<ToggleSound>("ToggleSound");
  registry.Add<MenuToggle>("MenuToggle");
  registry.Add<ToggleOnlyFinal>("ToggleOnlyFinal");
  registry.Add<ToggleEffects>("ToggleEffects");
  registry.Add<RulesManager>("RulesManager");
  registry.Add<ButtonRulesBack>("ButtonRulesBack");
  registry.Add<PlayerManager>("PlayerManager");
  registry.Add<ButtonAvatar>("ButtonAvatar");
  registry.Add<ButtonClearInput>("ButtonClearInput");
  registry.Add<ButtonEditAvatar>("ButtonEditAvatar");
  registry.Add<ButtonGender>("ButtonGender");
  registry.Add<ButtonNext>("ButtonNext");
  registry.Add<ButtonPlayerBack>("ButtonPlayerBack");
  registry.Add<Draw>("Draw");
  // The one entry in this list whose type comes from the engine; its name drops the namespace, so
  // a layout says "BoxCollider", not "engine::BoxCollider".
  registry.Add<engine::BoxCollider>("BoxCollider");
  registry.Add<Rank>("Rank");
  registry.Add<RankItem>("RankItem");
  registry.Add<ButtonRankChangeTime>("ButtonRankChangeTime");
  registry.Add<ButtonRankBack>("ButtonRankBack");
  registry.Add<TripManager>("TripManager");
  registry.Add<ButtonTripBack>("ButtonTripBack");
  registry.Add<StatsManager>("StatsManager");
  registry.Add<ButtonStatsBack>("ButtonStatsBack");
  // Game screen buttons such as ButtonRetry and ButtonGameBack have no entry above. The same
  // registry is passed on here, so a name added there must also differ from those in this list.
  RegisterGameplayClasses(registry);
}
