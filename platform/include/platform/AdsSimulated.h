#pragma once
// The simulated form of the advertising, consent and analytics interfaces, for the automation
// console and tests. Time is the clock given to Step(now); every completion handler runs from
// Step, in the order the completions became due.
//
//   SimulatedAdvertising  loads that fail, complete with a showable ad, or with an ad whose
//                         showing fails; a shown ad covers the screen until CloseShowing()
//   SimulatedConsent      a status kept in a small store file, an update that may fail, a form
//                         that loads after a delay and shows until AcceptShowing()
//   SimulatedAnalytics    the collection switch, remembered
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/AdsDesktop.h"

namespace platform::ads {

struct SimulatedAdScreen;       // the clock and the screen that the SDK and its ads share
struct SimulatedConsentScreen;  // the clock, the status and the form on screen

class SimulatedInterstitial final : public InterstitialAd, public std::enable_shared_from_this<SimulatedInterstitial> {
 public:
  SimulatedInterstitial(std::weak_ptr<SimulatedAdScreen> screen, bool showFails);

  // True until the ad has been shown once or destroyed.
  bool CanShowAd() const override { return !used && !destroyed; }
  void Show() override;
  // Unusable from now on: it cannot be shown and its handlers are dropped.
  void Destroy() override;
  bool Destroyed() const { return destroyed; }

 private:
  std::weak_ptr<SimulatedAdScreen> screen;
  bool showFails;
  bool used = false;
  bool destroyed = false;
};

class SimulatedAdvertising final : public AdvertisingSdk {
 public:
  // None: every load fails. Ready: a load completes with a showable ad. Broken: a load
  // completes with an ad whose showing fails.
  enum class Mode { None, Ready, Broken };
  static constexpr double kLoadSeconds = 0.5;

  explicit SimulatedAdvertising(Mode mode);
  ~SimulatedAdvertising() override;

  void SetPauseAppWhileFullScreen(bool) override {}
  void SetRaiseEventsOnMainThread(bool) override {}  // events always come from Step
  void Initialize(InitDone done) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, LoadDone done) override;
  void Step(double now) override;
  std::optional<double> NextDue() const override;

  bool IsShowing() const;
  // The user closes the ad on screen; its closed handler runs at once.
  void CloseShowing();
  // "showing", "loaded" (an ad handed out is held and not destroyed) or "none".
  std::string State() const;

 private:
  Mode mode;
  std::shared_ptr<SimulatedAdScreen> screen;
};

class SimulatedConsentForm final : public ConsentForm, public std::enable_shared_from_this<SimulatedConsentForm> {
 public:
  explicit SimulatedConsentForm(std::weak_ptr<SimulatedConsentScreen> screen);
  // Stays on screen until the user accepts; showing it again while it shows changes nothing
  // but the handler.
  void Show(Dismissed dismissed) override;

 private:
  std::weak_ptr<SimulatedConsentScreen> screen;
};

class SimulatedConsent final : public ConsentSdk {
 public:
  // The status comes from the store file when it exists, else it is initialStatus. A form is
  // available when formLoadSeconds is set, and its load takes that long.
  SimulatedConsent(std::filesystem::path storeFile, ConsentStatus initialStatus, std::optional<double> formLoadSeconds,
                   bool updateFails);
  ~SimulatedConsent() override;

  void Update(const ConsentRequestParameters& parameters, UpdateDone done) override;
  ConsentStatus Status() const override;
  bool IsFormAvailable() const override { return formLoadSeconds.has_value(); }
  void LoadForm(LoadDone done) override;
  void Step(double now) override;
  std::optional<double> NextDue() const override;

  bool IsFormShowing() const;
  // The user accepts in the form on screen: consent is obtained and stored, and the form's
  // dismissal handler runs at once with no error.
  void AcceptShowing();
  // "showing", "loaded" (a form handed out is still held) or "none".
  std::string FormState() const;

 private:
  std::filesystem::path storeFile;
  std::optional<double> formLoadSeconds;
  bool updateFails;
  std::shared_ptr<SimulatedConsentScreen> screen;
};

// Nothing is sent in either form; the switch is only remembered.
using SimulatedAnalytics = DesktopAnalytics;

}  // namespace platform::ads
