#pragma once
// The app-wide service object: created with the boot scene, it survives every scene change.
// It starts the app (frame rate, screen sleep, database upgrade, advertising and consent, the
// first move to the menu) and then serves every screen with the music, the sound effects, the test switches, the
// scene-change action and the operations on the settings row.
//
//   BootScene.cpp          creation, Instance, UpdateDB and LoadMenu sequences, scene action
//   BootSceneSettings.cpp  operations on the settings row
//   BootSceneMusic.cpp     the music source
//   BootSceneEffects.cpp   the sound effects and their switch
//   BootSceneAds.cpp       advertising and consent
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "platform/Ads.h"
#include "platform/Database.h"

namespace engine {
class MusicSource;
}

class BootScene : public engine::Behaviour {
 public:
  BootScene();
  ~BootScene() override;

  static BootScene* Instance();

  void DescribeFields(engine::Fields& fields) override;
  void OnCreate() override;

  // Music.
  void StopSound();
  void PlaySound();
  void PlayMenuSound();
  void PlayGameSound();

  // Sound effects: the switch stored in the settings row, and one effect started by its name.
  bool GetEffects();
  void SetEffects(int isEffects);
  void PlayEffect(std::string_view name);

  // Test switches (in memory only).
  void SetRandomTiles();
  bool GetRandomTiles() const { return debugRandomTiles; }
  void SetOnlyFinal();
  bool GetOnlyFinal() const { return debugOnlyFinal; }

  void SetRODO(int r) { rodo = r; }
  void SetOnChangeSceneAction(std::string action) { onChangeSceneAction = std::move(action); }
  const std::string& GetOnChangeSceneAction() const { return onChangeSceneAction; }

  // Settings row.
  int DBGetVersion();
  bool GetSound();
  void SetSound(int isSound);
  void SetSound(bool sound) { isSound = sound; }
  std::string GetDay();
  void SetDay(const std::string& day);
  int GetRODO();
  std::string GetScore();
  bool GetPopup();
  std::string GetPlayerGender();
  std::string GetPlayerAvatar();
  std::string GetUserName();
  void ResetUser();
  void ResetScore();

  // Carries the player's data into a newly installed database.
  void UpdateDatabase();

  // Advertising and consent.
  void InitAds();
  void CheckConsent();
  void OnConsentInfoUpdated(std::optional<platform::ads::FormError> error);
  void LoadConsentForm();
  void UpdateConsentForm();
  void ShowConsentForm();
  void ShowUpdateForm();
  void RequestInterstitial();
  void ShowInterstitial();
  void RequestRewarded() {}
  void ShowRewarded() {}

  platform::Database dbManager;

 private:
  engine::Task UpdateDB();
  engine::Task LoadMenu();
  engine::MusicSource& SoundSource();
  void PresentConsentForm();
  // The console's views: "none", "loaded" or "showing"; the consent status by its name.
  std::string InterstitialState() const;
  std::string ConsentFormState() const;
  std::string ConsentStatusName() const;

  static engine::WeakRef<BootScene> _instance;

  std::shared_ptr<platform::ads::ConsentForm> _consentForm;
  std::shared_ptr<platform::ads::InterstitialAd> interstitialAd;
  std::string onChangeSceneAction;
  int rodo = 1;
  std::string currentAudioClip = "start";
  bool isSound = true;
  bool effectsColumn = false;  // the working copy's settings row has the effects switch
  bool debugRandomTiles = true;
  bool debugOnlyFinal = false;
  // Between a show and its closed, failed or dismissed event.
  bool interstitialShowing = false;
  bool consentFormShowing = false;
};
