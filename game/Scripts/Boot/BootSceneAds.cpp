// Advertising and consent, through the SDKs of the run (AppServices). Every completion handler
// runs on the thread of the screens.
//
//   start      InitAds -> CheckConsent -> OnConsentInfoUpdated -> LoadConsentForm (opens the menu
//              while the boot scene still shows)
//   consent    ShowConsentForm (the menu's last step), UpdateConsentForm -> ShowUpdateForm
//   ads        RequestInterstitial (with its closed and failed handlers), ShowInterstitial
//   state      the console's view of the held interstitial and of the consent SDK
#include <string>

#include "Config.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/Boot/BootScene.h"
#include "Scripts/ScenePositions.h"
#include "engine/App.h"
#include "platform/Log.h"

namespace ads = platform::ads;

namespace {

ads::ConsentSdk& Consent() { return AppServices::Current().Consent(); }
ads::AdvertisingSdk& Advertising() { return AppServices::Current().Advertising(); }

}  // namespace

void BootScene::InitAds() {
  Advertising().SetPauseAppWhileFullScreen(true);
  Advertising().SetRaiseEventsOnMainThread(true);
  Advertising().Initialize([this](const ads::InitializationStatus&) { CheckConsent(); });
}

void BootScene::CheckConsent() {
  ads::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  Consent().Update(parameters, [this](std::optional<ads::FormError> error) { OnConsentInfoUpdated(std::move(error)); });
}

void BootScene::OnConsentInfoUpdated(std::optional<ads::FormError> error) {
  if (error) {
    platform::LogError(error->message);
    return;
  }
  // Otherwise the LoadMenu sequence opens the menu at 1.5 s.
  if (Consent().Status() != ads::ConsentStatus::Obtained && Consent().IsFormAvailable()) LoadConsentForm();
}

void BootScene::LoadConsentForm() {
  Consent().LoadForm([this](std::shared_ptr<ads::ConsentForm> form, std::optional<ads::FormError>) {
    if (form) _consentForm = std::move(form);
    // Only the start waits for the form. One that comes later is kept for the next menu, so
    // that its arrival never throws away a game in progress or a half-filled profile.
    if (GetApp().ActiveScene().BuildIndex() == ScenePosition::boot) GetApp().OpenScene(ScenePosition::menu);
  });
}

void BootScene::UpdateConsentForm() {
  Consent().LoadForm([this](std::shared_ptr<ads::ConsentForm> form, std::optional<ads::FormError>) {
    if (!form) return;
    _consentForm = std::move(form);
    ShowUpdateForm();
  });
}

void BootScene::ShowConsentForm() {
  if (Consent().Status() == ads::ConsentStatus::Obtained) return;
  if (!_consentForm) return;
  PresentConsentForm();
}

void BootScene::ShowUpdateForm() {
  if (_consentForm) PresentConsentForm();
}

void BootScene::PresentConsentForm() {
  consentFormShowing = true;
  _consentForm->Show([this](std::optional<ads::FormError>) { consentFormShowing = false; });
  AppServices::Current().ContentShown();
}

void BootScene::RequestInterstitial() {
  if (interstitialAd) {
    // A destroyed ad tells nothing more, not even its close: its showing mark goes with it.
    interstitialAd->Destroy();
    interstitialAd.reset();
    interstitialShowing = false;
  }
  ads::AdRequest request;
  Advertising().LoadInterstitial(
      Config::InterstitialAdUnitId(), request,
      [this](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
        if (!ad || error) return;
        interstitialAd = ad;
        // A handler replaces the ad it belongs to: it holds the ad until it has returned.
        std::weak_ptr<ads::InterstitialAd> self = ad;
        ad->onFullScreenContentClosed = [this, self] {
          auto holding = self.lock();
          interstitialShowing = false;
          platform::LogInfo("Interstitial Ad full screen content closed.");
          RequestInterstitial();
        };
        ad->onFullScreenContentFailed = [this, self](const ads::AdError& adError) {
          auto holding = self.lock();
          interstitialShowing = false;
          platform::LogError("Interstitial ad failed to open full screen content with error : " + adError.message);
          RequestInterstitial();
        };
      });
}

void BootScene::ShowInterstitial() {
  if (!interstitialAd || !interstitialAd->CanShowAd()) return;
  interstitialShowing = true;
  interstitialAd->Show();
  AppServices::Current().ContentShown();
}

std::string BootScene::InterstitialState() const {
  if (interstitialShowing) return "showing";
  return interstitialAd ? "loaded" : "none";
}

std::string BootScene::ConsentFormState() const {
  if (consentFormShowing) return "showing";
  return _consentForm ? "loaded" : "none";
}

std::string BootScene::ConsentStatusName() const {
  switch (Consent().Status()) {
    case ads::ConsentStatus::Unknown: return "unknown";
    case ads::ConsentStatus::Required: return "required";
    case ads::ConsentStatus::NotRequired: return "not-required";
    case ads::ConsentStatus::Obtained: return "obtained";
  }
  return "unknown";
}
