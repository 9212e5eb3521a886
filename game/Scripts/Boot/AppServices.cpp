#include "Scripts/Boot/AppServices.h"

#include <cassert>

#include "engine/App.h"

namespace {

AppServices* installed = nullptr;

}  // namespace

AppServices::AppServices(std::unique_ptr<platform::ads::AdvertisingSdk> advertising,
                         std::unique_ptr<platform::ads::ConsentSdk> consent,
                         std::unique_ptr<platform::ads::Analytics> analytics)
    : advertising(std::move(advertising)), consent(std::move(consent)), analytics(std::move(analytics)) {
  assert(!installed && "one set of app services at a time");
  installed = this;
}

AppServices::~AppServices() {
  if (installed == this) installed = nullptr;
}

AppServices& AppServices::Current() {
  assert(installed && "no app services installed");
  return *installed;
}

bool AppServices::HasCurrent() { return installed != nullptr; }

void AppServices::StepWith(engine::App& app) {
  app.AddFrameHook([this](double now) {
    advertising->Step(now);
    consent->Step(now);
  });
}
