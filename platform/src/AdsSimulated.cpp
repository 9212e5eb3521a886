// The simulated advertising, consent and analytics SDKs.
//
//   screens       what an SDK shares with the ads or forms it hands out
//   advertising   SimulatedInterstitial, SimulatedAdvertising
//   consent       the store file, SimulatedConsentForm, SimulatedConsent
#include "platform/AdsSimulated.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "AdsTimeline.h"
#include "platform/Log.h"

namespace platform::ads {

// ---- screens ----

struct SimulatedAdScreen {
  Timeline timeline;
  // Null while the screen is free. The strong reference keeps the ad alive until CloseShowing even
  // when the app has let go of its own.
  std::shared_ptr<SimulatedInterstitial> showing;
  // Weak, so that remembering an ad does not keep it alive and State can tell whether the app
  // still holds it.
  std::vector<std::weak_ptr<SimulatedInterstitial>> handedOut;
};

struct SimulatedConsentScreen {
  Timeline timeline;
  ConsentStatus status = ConsentStatus::Unknown;
  std::shared_ptr<SimulatedConsentForm> showing;
  // The handler given with the form on screen; AcceptShowing takes it out and calls it.
  ConsentForm::Dismissed dismissed;
  std::vector<std::weak_ptr<SimulatedConsentForm>> handedOut;
};

namespace {

// True when at least one thing still alive passes the test. Locking holds the thing for the length
// of the test.
template <class Thing>
bool AnyHeld(const std::vector<std::weak_ptr<Thing>>& handedOut, bool (*usable)(const Thing&)) {
  return std::any_of(handedOut.begin(), handedOut.end(), [usable](const std::weak_ptr<Thing>& weak) {
    const auto thing = weak.lock();
    return thing && usable(*thing);
  });
}

template <class Thing>
void Track(std::vector<std::weak_ptr<Thing>>& handedOut, const std::shared_ptr<Thing>& thing) {
  // Dead entries are dropped at each addition, which keeps the list from growing with every ad or
  // form ever loaded.
  std::erase_if(handedOut, [](const std::weak_ptr<Thing>& weak) { return weak.expired(); });
  handedOut.push_back(thing);
}

}  // namespace

// ---- advertising ----

SimulatedInterstitial::SimulatedInterstitial(std::weak_ptr<SimulatedAdScreen> screen, bool showFails)
    : screen(std::move(screen)), showFails(showFails) {}

// Either takes the screen at once or queues a failure for a later Step. Success raises no event
// here; the next one comes from CloseShowing. Once the advertising object is gone, or after
// Destroy, the call does nothing.
void SimulatedInterstitial::Show() {
  const auto shared = screen.lock();
  if (!shared || destroyed) return;
  auto self = shared_from_this();
  if (!CanShowAd() || showFails || shared->showing) {
    const char* why = showFails ? "the ad could not be shown" : "the ad cannot be shown now";
    used = true;
    // The captured self keeps the ad alive until the failure is delivered, even if the app drops
    // it meanwhile.
    shared->timeline.After(0, [self, why] {
      // A copy: the handler may destroy this ad, which drops the stored one.
      const auto failed = self->onFullScreenContentFailed;
      Call(failed, AdError{why});
    });
    return;
  }
  used = true;
  shared->showing = std::move(self);
}

// Clearing the handlers also silences a failure that Show has already queued: it reads the handler
// only when it runs, finds it empty, and Call skips it.
void SimulatedInterstitial::Destroy() {
  destroyed = true;
  onFullScreenContentClosed = nullptr;
  onFullScreenContentFailed = nullptr;
}

SimulatedAdvertising::SimulatedAdvertising(Mode mode) : mode(mode), screen(std::make_shared<SimulatedAdScreen>()) {}
SimulatedAdvertising::~SimulatedAdvertising() = default;

void SimulatedAdvertising::Initialize(InitDone done) {
  screen->timeline.After(0, [done = std::move(done)] { Call(done, InitializationStatus{}); });
}

void SimulatedAdvertising::LoadInterstitial(const std::string&, const AdRequest&, LoadDone done) {
  if (mode == Mode::None) {
    screen->timeline.After(0, [done = std::move(done)] { Call(done, nullptr, AdError{"no ad to show"}); });
    return;
  }
  // Taken when the load is asked for. In this mode the load itself succeeds, and the failure comes
  // only when the ad is shown.
  const bool showFails = mode == Mode::Broken;
  // Ads get a weak reference, so they do not keep the screen or its queued loads alive after this
  // object; Show on such an ad finds no screen and returns.
  std::weak_ptr<SimulatedAdScreen> weakScreen = screen;
  screen->timeline.After(kLoadSeconds, [this, weakScreen, showFails, done = std::move(done)] {
    auto ad = std::make_shared<SimulatedInterstitial>(weakScreen, showFails);
    // Tracked before it is handed over, because the next line moves the only strong reference
    // away. If the handler does not keep the ad, the entry expires and State returns to "none".
    Track(screen->handedOut, ad);
    Call(done, std::move(ad), std::nullopt);
  });
}

void SimulatedAdvertising::Step(double now) { screen->timeline.Step(now); }

std::optional<double> SimulatedAdvertising::NextDue() const { return screen->timeline.NextDue(); }

bool SimulatedAdvertising::IsShowing() const { return screen->showing != nullptr; }

// The screen is emptied before the handler runs, so a handler that shows the next ad finds it
// free. The local reference keeps the closed ad alive until the call ends.
void SimulatedAdvertising::CloseShowing() {
  if (!screen->showing) return;
  // The user's own action: its event comes at once, so the app never shows a closed ad.
  const auto ad = std::move(screen->showing);
  const auto closed = ad->onFullScreenContentClosed;  // a copy, as in Show
  Call(closed);
}

// A showing ad outranks loaded ones. "loaded" means that some ad is still held and not destroyed,
// whether or not it has been shown before.
std::string SimulatedAdvertising::State() const {
  if (IsShowing()) return "showing";
  const bool held = AnyHeld<SimulatedInterstitial>(screen->handedOut,
                                                   [](const SimulatedInterstitial& ad) { return !ad.Destroyed(); });
  return held ? "loaded" : "none";
}

// ---- consent ----

namespace {

// The words of the store file, used for both reading and writing. Changing one makes files that
// hold the old word unreadable, and ReadStore then falls back.
constexpr std::pair<ConsentStatus, const char*> kStatusWords[] = {
    {ConsentStatus::Unknown, "unknown"},
    {ConsentStatus::Required, "required"},
    {ConsentStatus::NotRequired, "not-required"},
    {ConsentStatus::Obtained, "obtained"},
};

// Only the first word of the file counts. A missing or empty file gives the fallback silently, as
// on a first start; an unknown word gives it with an error line.
ConsentStatus ReadStore(const std::filesystem::path& file, ConsentStatus fallback) {
  std::ifstream in(file);
  std::string word;
  if (!(in >> word)) return fallback;
  for (const auto& [status, name] : kStatusWords)
    if (word == name) return status;
  LogError("the stored consent state is not understood: " + file.string());
  return fallback;
}

void WriteStore(const std::filesystem::path& file, ConsentStatus status) {
  std::error_code ec;
  // The error code is not examined here: if the folder cannot be made, the file does not open and
  // the flush below reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::trunc);
  for (const auto& [known, name] : kStatusWords)
    if (known == status) out << name << '\n';
  if (!out.flush()) LogError("the consent state cannot be stored in " + file.string());
}

}  // namespace

SimulatedConsentForm::SimulatedConsentForm(std::weak_ptr<SimulatedConsentScreen> screen) : screen(std::move(screen)) {}

// Only one form can hold the screen; a second one gets its error at a later Step. Showing the same
// form again is accepted and replaces the handler given before.
void SimulatedConsentForm::Show(Dismissed dismissed) {
  const auto shared = screen.lock();
  if (!shared) return;
  auto self = shared_from_this();
  if (shared->showing && shared->showing != self) {
    shared->timeline.After(
        0, [dismissed = std::move(dismissed)] { Call(dismissed, FormError{"another consent form is showing"}); });
    return;
  }
  shared->showing = std::move(self);
  shared->dismissed = std::move(dismissed);
}

SimulatedConsent::SimulatedConsent(std::filesystem::path storeFile, ConsentStatus initialStatus,
                                   std::optional<double> formLoadSeconds, bool updateFails)
    : storeFile(std::move(storeFile)),
      formLoadSeconds(formLoadSeconds),
      updateFails(updateFails),
      screen(std::make_shared<SimulatedConsentScreen>()) {
  // Read through this-> because the parameter of the same name has already been moved from. A
  // status in the store wins over the initial one.
  screen->status = ReadStore(this->storeFile, initialStatus);
}

SimulatedConsent::~SimulatedConsent() = default;

// Reports success or failure without touching the status, which changes only when the user accepts
// a form.
void SimulatedConsent::Update(const ConsentRequestParameters&, UpdateDone done) {
  std::optional<FormError> error;
  if (updateFails) error = FormError{"consent information could not be updated"};
  screen->timeline.After(0, [done = std::move(done), error] { Call(done, error); });
}

ConsentStatus SimulatedConsent::Status() const { return screen->status; }

void SimulatedConsent::LoadForm(LoadDone done) {
  // Without a load time there is no form to offer, so the request fails at a later Step instead of
  // waiting.
  if (!formLoadSeconds) {
    screen->timeline.After(
        0, [done = std::move(done)] { Call(done, nullptr, FormError{"no consent form is available"}); });
    return;
  }
  std::weak_ptr<SimulatedConsentScreen> weakScreen = screen;
  screen->timeline.After(*formLoadSeconds, [this, weakScreen, done = std::move(done)] {
    auto form = std::make_shared<SimulatedConsentForm>(weakScreen);
    Track(screen->handedOut, form);
    Call(done, std::move(form), std::nullopt);
  });
}

void SimulatedConsent::Step(double now) { screen->timeline.Step(now); }

std::optional<double> SimulatedConsent::NextDue() const { return screen->timeline.NextDue(); }

bool SimulatedConsent::IsFormShowing() const { return screen->showing != nullptr; }

// The new status is set and stored, and the screen freed, before the handler runs. The handler can
// thus read Obtained from Status and show another form, whose own handler is not overwritten
// because the old one was taken out first.
void SimulatedConsent::AcceptShowing() {
  if (!screen->showing) return;
  screen->status = ConsentStatus::Obtained;
  WriteStore(storeFile, screen->status);
  screen->showing.reset();
  // As with closing an ad, the user's action is told at once.
  const auto dismissed = std::exchange(screen->dismissed, nullptr);
  Call(dismissed, std::nullopt);
}

// A form counts as loaded for as long as the app holds it, even after it has been accepted.
std::string SimulatedConsent::FormState() const {
  if (IsFormShowing()) return "showing";
  return AnyHeld<SimulatedConsentForm>(screen->handedOut, [](const SimulatedConsentForm&) { return true; }) ? "loaded"
                                                                                                            : "none";
}

}  // namespace platform::ads
