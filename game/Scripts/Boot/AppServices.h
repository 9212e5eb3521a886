#pragma once
// The services the app runs with outside every scene: the advertising, consent and analytics
// SDKs, and the outbox of won games (ScoreOutbox.h). The options choose the SDKs' form
// (simulated under the console or when an ads or consent option is given, desktop otherwise);
// the assembled app (AssembledGame.h) installs one AppServices for the run; the screens reach
// them here.
#include <filesystem>
#include <functional>
#include <memory>

#include "Scripts/Boot/ScoreOutbox.h"
#include "platform/Ads.h"
#include "platform/AdsSimulated.h"

namespace engine {
class App;
}
struct Options;

class AppServices {
 public:
  AppServices(std::unique_ptr<platform::ads::AdvertisingSdk> advertising,
              std::unique_ptr<platform::ads::ConsentSdk> consent, std::unique_ptr<platform::ads::Analytics> analytics);
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // The installed services; there is one while the app runs.
  static AppServices& Current();

  platform::ads::AdvertisingSdk& Advertising() { return *advertising; }
  platform::ads::ConsentSdk& Consent() { return *consent; }
  platform::ads::Analytics& Analytics() { return *analytics; }
  ScoreOutbox& Outbox() { return outbox; }
  // The simulated forms, or null when the SDKs are the desktop ones.
  platform::ads::SimulatedAdvertising* SimulatedAds() const;
  platform::ads::SimulatedConsent* SimulatedConsentSdk() const;

  // The SDKs and the outbox move their pending work on in the app's frame, on the thread of
  // the screens: the SDKs on the platform's clock (also while their ad stops the app), the
  // outbox on the app's.
  // The app must end before these services do.
  void StepWith(engine::App& app);

  // The app has just shown an ad or a form: whatever draws them can put it on screen at once.
  void ContentShown() const;
  void SetContentShownListener(std::function<void()> listener) { contentShown = std::move(listener); }

 private:
  std::unique_ptr<platform::ads::AdvertisingSdk> advertising;
  std::unique_ptr<platform::ads::ConsentSdk> consent;
  std::unique_ptr<platform::ads::Analytics> analytics;
  ScoreOutbox outbox;
  std::function<void()> contentShown;
};

// The services that the options ask for; the simulated consent keeps its state in the data
// folder.
std::unique_ptr<AppServices> MakeAppServices(const Options& options, const std::filesystem::path& dataFolder);
