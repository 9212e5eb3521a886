/*
 * Ties the game screen's two controllers and its button classes to string names in the engine's
 * registry, one Add for each class.
 */
#include "Scripts/Gameplay/GameplayClasses.h"

#include "Scripts/Gameplay/GameButtons.h"
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/Gameplay/ReportManager.h"

void RegisterGameplayClasses(engine::Registry& registry) {
  // The string is the layout's key and is not derived from the type, so renaming a class leaves it
  // valid, while changing the string needs the same change in the layout.
  registry.Add<GameManager>("GameManager");
  registry.Add<ReportManager>("ReportManager");
  registry.Add<ButtonGrzybek>("ButtonGrzybek");
  registry.Add<ButtonQuestion>("ButtonQuestion");
  registry.Add<ButtonAnswer>("ButtonAnswer");
  registry.Add<ButtonBonusOK>("ButtonBonusOK");
  registry.Add<ButtonRetry>("ButtonRetry");
  registry.Add<ButtonMenu>("ButtonMenu");
  registry.Add<ButtonShare>("ButtonShare");
  registry.Add<ButtonGameBack>("ButtonGameBack");
  registry.Add<ButtonExitNo>("ButtonExitNo");
  registry.Add<ButtonExitYes>("ButtonExitYes");
  registry.Add<ButtonFinal>("ButtonFinal");
  registry.Add<ButtonFinalDelete>("ButtonFinalDelete");
  registry.Add<ButtonFinalEnd>("ButtonFinalEnd");
}
