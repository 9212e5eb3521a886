/*
 * Gives every advertising and consent request a fixed answer: initialization succeeds, a consent
 * update reports no error, and loading an ad or a form fails with a message. The answer is never
 * given inside the request; it is queued with no delay on the object's own Timeline and delivered
 * by a later Step. A caller that stops calling Step therefore hears nothing, and NextDue tells it
 * when a Step has something to deliver.
 */
#include "platform/AdsDesktop.h"

#include "AdsTimeline.h"

namespace platform::ads {

DesktopAdvertising::DesktopAdvertising() : timeline(std::make_unique<Timeline>()) {}
DesktopAdvertising::~DesktopAdvertising() = default;

void DesktopAdvertising::Initialize(InitDone done) {
  timeline->After(0, [done = std::move(done)] { Call(done, InitializationStatus{}); });
}

void DesktopAdvertising::LoadInterstitial(const std::string&, const AdRequest&, LoadDone done) {
  timeline->After(0, [done = std::move(done)] { Call(done, nullptr, AdError{"no ads on this platform"}); });
}

void DesktopAdvertising::Step(double now) { timeline->Step(now); }

std::optional<double> DesktopAdvertising::NextDue() const { return timeline->NextDue(); }

DesktopConsent::DesktopConsent() : timeline(std::make_unique<Timeline>()) {}
DesktopConsent::~DesktopConsent() = default;

void DesktopConsent::Update(const ConsentRequestParameters&, UpdateDone done) {
  timeline->After(0, [done = std::move(done)] { Call(done, std::nullopt); });
}

void DesktopConsent::LoadForm(LoadDone done) {
  timeline->After(0, [done = std::move(done)] { Call(done, nullptr, FormError{"no consent form on this platform"}); });
}

void DesktopConsent::Step(double now) { timeline->Step(now); }

std::optional<double> DesktopConsent::NextDue() const { return timeline->NextDue(); }

}  // namespace platform::ads
