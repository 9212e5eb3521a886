#pragma once
// The desktop form of the advertising, consent and analytics interfaces: there is nothing to
// show and nobody to ask here. Every load ends with an error at the next Step, consent is not
// required and no form exists, and the analytics switch is only remembered.
#include <memory>

#include "platform/Ads.h"

namespace platform::ads {

class Timeline;

class DesktopAdvertising final : public AdvertisingSdk {
 public:
  DesktopAdvertising();
  ~DesktopAdvertising() override;

  void SetPauseAppWhileFullScreen(bool) override {}
  void SetRaiseEventsOnMainThread(bool) override {}  // events always come from Step
  void Initialize(InitDone done) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, LoadDone done) override;
  void Step(double now) override;
  std::optional<double> NextDue() const override;

 private:
  std::unique_ptr<Timeline> timeline;
};

class DesktopConsent final : public ConsentSdk {
 public:
  DesktopConsent();
  ~DesktopConsent() override;

  void Update(const ConsentRequestParameters& parameters, UpdateDone done) override;
  ConsentStatus Status() const override { return ConsentStatus::NotRequired; }
  bool IsFormAvailable() const override { return false; }
  void LoadForm(LoadDone done) override;
  void Step(double now) override;
  std::optional<double> NextDue() const override;

 private:
  std::unique_ptr<Timeline> timeline;
};

// Nothing is collected or sent anywhere; the switch is kept so that it can be read back.
class DesktopAnalytics final : public Analytics {
 public:
  void SetCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }
  bool CollectionEnabled() const { return collectionEnabled; }

 private:
  bool collectionEnabled = false;
};

}  // namespace platform::ads
