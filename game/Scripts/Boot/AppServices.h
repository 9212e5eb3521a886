#pragma once
// The outside SDKs the app runs with: advertising, consent and analytics. main chooses their
// form (simulated under the console or when an ads or consent option is given, desktop
// otherwise) and installs one AppServices for the run; the service object reaches them here.
#include <memory>

#include "platform/Ads.h"

namespace engine {
class App;
}

class AppServices {
 public:
  AppServices(std::unique_ptr<platform::ads::AdvertisingSdk> advertising,
              std::unique_ptr<platform::ads::ConsentSdk> consent, std::unique_ptr<platform::ads::Analytics> analytics);
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // The installed services; there is one while the app runs.
  static AppServices& Current();
  static bool HasCurrent();

  platform::ads::AdvertisingSdk& Advertising() { return *advertising; }
  platform::ads::ConsentSdk& Consent() { return *consent; }
  platform::ads::Analytics& Analytics() { return *analytics; }

  // The SDKs move their pending work on in the app's frame, on the thread of the screens.
  // The app must end before these services do.
  void StepWith(engine::App& app);

 private:
  std::unique_ptr<platform::ads::AdvertisingSdk> advertising;
  std::unique_ptr<platform::ads::ConsentSdk> consent;
  std::unique_ptr<platform::ads::Analytics> analytics;
};
