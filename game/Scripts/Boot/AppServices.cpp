/*
 * Builds the SDKs in the form the options call for and ties their pending work, and the outbox's,
 * to the app's steps. Constructing an AppServices registers it as the current one, and destroying
 * it ends that, so Current is valid only in between. StepWith hands the app hooks that keep
 * pointers to this object. ContentShown passes the news to whichever listener is set.
 */
#include "Scripts/Boot/AppServices.h"

#include <cassert>
#include <optional>

#include "Database/DataFiles.h"
#include "Options.h"
#include "engine/App.h"
#include "platform/AdsDesktop.h"

namespace ads = platform::ads;

namespace {

// Doesn't own the object; the constructor sets it and the destructor clears it.
AppServices* installed = nullptr;

constexpr double kDefaultFormLoadSeconds = 0.3;

ads::SimulatedAdvertising::Mode ModeOf(SimulatedAds mode) {
  switch (mode) {
    case SimulatedAds::None: return ads::SimulatedAdvertising::Mode::None;
    case SimulatedAds::Ready: return ads::SimulatedAdvertising::Mode::Ready;
    case SimulatedAds::Broken: return ads::SimulatedAdvertising::Mode::Broken;
  }
  // Reached only by a value outside the enumerators.
  return ads::SimulatedAdvertising::Mode::None;
}

}  // namespace

AppServices::AppServices(std::unique_ptr<ads::AdvertisingSdk> advertising, std::unique_ptr<ads::ConsentSdk> consent,
                         std::unique_ptr<ads::Analytics> analytics)
    : advertising(std::move(advertising)),
      consent(std::move(consent)),
      analytics(std::move(analytics)),
      outbox(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase()) {
  assert(!installed && "one set of app services at a time");
  installed = this;
}

AppServices::~AppServices() {
  // An object that is not the registered one leaves the registration alone.
  if (installed == this) installed = nullptr;
}

AppServices& AppServices::Current() {
  assert(installed && "no app services installed");
  return *installed;
}

ads::SimulatedAdvertising* AppServices::SimulatedAds() const {
  return dynamic_cast<ads::SimulatedAdvertising*>(advertising.get());
}

ads::SimulatedConsent* AppServices::SimulatedConsentSdk() const {
  return dynamic_cast<ads::SimulatedConsent*>(consent.get());
}

void AppServices::StepWith(engine::App& app) {
  // The SDKs are the platform's: their timelines move while their ad stops the app.
  app.AddPlatformHook(
      [this](double now) {
        advertising->Step(now);
        consent->Step(now);
      },
      [this]() -> std::optional<double> {
        const std::optional<double> ads = advertising->NextDue(), form = consent->NextDue();
        // The earlier of the two times, where empty means nothing is due: 5 and 2 give 2, empty
        // and 2 give 2, 3 and empty give 3.
        return !ads || (form && *form < *ads) ? form : ads;
      });
  app.AddFrameHook([this, &app](double now) { outbox.Step(app, now); }, [this] { return outbox.NextDue(); });
}

void AppServices::ContentShown() const {
  // Calling an empty std::function would throw, and the listener may be unset.
  if (contentShown) contentShown();
}

std::unique_ptr<AppServices> MakeAppServices(const Options& options, const std::filesystem::path& dataFolder) {
  if (!options.UsesSimulatedSdks())
    return std::make_unique<AppServices>(std::make_unique<ads::DesktopAdvertising>(),
                                         std::make_unique<ads::DesktopConsent>(),
                                         std::make_unique<ads::DesktopAnalytics>());
  // The default load time replaces only a missing --consent-form; "none" passes through as an
  // empty inner optional.
  return std::make_unique<AppServices>(
      std::make_unique<ads::SimulatedAdvertising>(ModeOf(options.ads.value_or(SimulatedAds::None))),
      std::make_unique<ads::SimulatedConsent>(dataFolder / "consent",
                                              options.consent.value_or(ads::ConsentStatus::Unknown),
                                              options.consentForm.value_or(kDefaultFormLoadSeconds),
                                              options.consentError),
      std::make_unique<ads::SimulatedAnalytics>());
}
