#pragma once
// Advertising, consent and analytics. No SDK for these exists on this platform, so these are
// the app's own small interfaces, shaped by what the app expects of such SDKs, with two forms:
// the desktop one (no ad ever loads, consent not required) and a simulated one for the
// automation console and tests (loads that complete after a delay or fail, an interstitial
// that covers the screen until closed, a consent form that shows until accepted).
//
// Completion handlers always run on the thread that drives the screens: from Step(), or at once
// for what the user does (closing an ad, accepting the form).
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ads {

struct AdError {
  std::string message;
};

struct AdRequest {};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;

  std::function<void()> onFullScreenContentClosed;
  std::function<void(const AdError&)> onFullScreenContentFailed;
};

struct InitializationStatus {};

class AdvertisingSdk {
 public:
  using InitDone = std::function<void(const InitializationStatus&)>;
  using LoadDone = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;

  virtual ~AdvertisingSdk() = default;
  virtual void SetPauseAppWhileFullScreen(bool pause) = 0;  // takes effect on iOS only
  virtual void SetRaiseEventsOnMainThread(bool mainThread) = 0;
  virtual void Initialize(InitDone done) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, LoadDone done) = 0;
  // Moves pending work on; now is the app's clock in seconds.
  virtual void Step(double now) = 0;
  // The moment of that clock at which Step has work to do next; none while nothing waits.
  virtual std::optional<double> NextDue() const = 0;
};

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  std::string message;
};

class ConsentForm {
 public:
  using Dismissed = std::function<void(std::optional<FormError>)>;
  virtual ~ConsentForm() = default;
  virtual void Show(Dismissed dismissed) = 0;
};

class ConsentSdk {
 public:
  using UpdateDone = std::function<void(std::optional<FormError>)>;
  using LoadDone = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

  virtual ~ConsentSdk() = default;
  virtual void Update(const ConsentRequestParameters& parameters, UpdateDone done) = 0;
  virtual ConsentStatus Status() const = 0;
  virtual bool IsFormAvailable() const = 0;
  virtual void LoadForm(LoadDone done) = 0;
  virtual void Step(double now) = 0;
  virtual std::optional<double> NextDue() const = 0;  // as the advertising SDK's
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void SetCollectionEnabled(bool enabled) = 0;
};

}  // namespace platform::ads
