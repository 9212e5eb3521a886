// The covers of the simulated interstitial and consent form, and the console commands.
//
//   building     small makers of plain elements, the two covers
//   AdScreens    keeping the covers in step with the SDKs; the user's close and accept
//   console      {"ad": "close"}, {"consent": "accept"}
#include "Scripts/Boot/AdScreens.h"

#include <memory>
#include <optional>
#include <string>

#include "Scripts/Boot/AppServices.h"
#include "engine/App.h"
#include "engine/DriveConsole.h"
#include "engine/Scene.h"
#include "platform/AdsSimulated.h"

namespace {

using platform::Json;

// ---------------------------------------------------------------------------------------------
// Building

const engine::Color kInk{0.16f, 0.12f, 0.3f, 1};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kButtonText{0.36f, 0.18f, 0.02f, 1};

template <class T>
T& Add(engine::Element& parent, std::string id, engine::Vec2 centre, engine::Vec2 size) {
  auto element = std::make_unique<T>();
  element->SetId(std::move(id));
  element->SetPosition(centre);
  element->SetSize(size);
  return static_cast<T&>(parent.AddChild(std::move(element)));
}

// A plain rectangle, or the rounded panel picture tinted by the colour.
void AddPanel(engine::Element& parent, std::string id, engine::Vec2 centre, engine::Vec2 size, engine::Color color,
              const char* picture = "") {
  auto& panel = Add<engine::Image>(parent, std::move(id), centre, size);
  panel.SetPicture(picture);
  panel.SetColor(color);
}

void AddLabel(engine::Element& parent, std::string id, engine::Vec2 centre, engine::Vec2 size, std::string text,
              int fontSize, engine::Color color, const char* font = "fonts/main") {
  auto& label = Add<engine::Text>(parent, std::move(id), centre, size);
  label.SetText(std::move(text));
  label.SetFont(font);
  label.SetFontSize(fontSize);
  label.SetMinFontSize(fontSize * 2 / 3);
  label.SetColor(color);
}

engine::Button& AddButton(engine::Element& parent, std::string id, engine::Vec2 centre, std::string text) {
  auto& button = Add<engine::Button>(parent, id, centre, {360, 100});
  button.SetPicture("menu/button");
  AddLabel(button, id + ".text", {0, 0}, {320, 80}, std::move(text), 44, kButtonText, "fonts/bold");
  return button;
}

engine::Cover& AddCover(engine::Element& overlay, std::string id) {
  return Add<engine::Cover>(overlay, std::move(id), {0, 0}, {720, 1280});
}

// A full-screen advertisement with its close button.
engine::Element& BuildInterstitial(engine::Element& overlay, engine::Button*& close) {
  engine::Cover& cover = AddCover(overlay, "interstitial");
  // As a phone's full-screen ad, it stops the app until it closes.
  cover.SetStopsApp(true);
  AddPanel(cover, "interstitial.background", {0, 0}, {720, 1280}, {0.07f, 0.08f, 0.2f, 1});
  AddPanel(cover, "interstitial.banner", {0, 80}, {620, 620}, {0.98f, 0.79f, 0.24f, 1}, "menu/panel");
  AddLabel(cover, "interstitial.title", {0, 200}, {560, 140}, "Reklama", 110, kInk, "fonts/bold");
  AddLabel(cover, "interstitial.body", {0, 0}, {540, 200}, "Tu mogłaby być reklama Twojej firmy.", 40, kInk);
  AddLabel(cover, "interstitial.hint", {0, -380}, {640, 70}, "Naciśnij „Zamknij”, aby wrócić do gry.", 32, kWhite);
  close = &AddButton(cover, "interstitialClose", {0, -480}, "Zamknij");
  return cover;
}

// The privacy-consent form with its accept button.
engine::Element& BuildConsentForm(engine::Element& overlay, engine::Button*& accept) {
  engine::Element& cover = AddCover(overlay, "consentForm");
  AddPanel(cover, "consentForm.shade", {0, 0}, {720, 1280}, {0, 0, 0.05f, 0.7f});
  AddPanel(cover, "consentForm.panel", {0, 0}, {640, 760}, kWhite, "menu/panel");
  AddLabel(cover, "consentForm.title", {0, 290}, {580, 90}, "Twoja prywatność", 54, kInk, "fonts/bold");
  AddLabel(cover, "consentForm.body", {0, 30}, {540, 340},
           "Gra wyświetla reklamy i zbiera anonimowe statystyki. Za Twoją zgodą reklamy mogą być "
           "dopasowane do Twoich zainteresowań.",
           34, kInk);
  accept = &AddButton(cover, "consentAccept", {0, -280}, "Akceptuję");
  return cover;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AdScreens

AdScreens::AdScreens(engine::App& app, AppServices& services)
    : app(app), services(services), advertising(services.SimulatedAds()), consent(services.SimulatedConsentSdk()) {
  services.SetContentShownListener([this] { Sync(); });
  // After the SDKs' own step: a handler that ran there may have ended what was shown.
  // It follows what the SDKs and the app do, and has nothing of its own to wait for.
  app.AddPlatformHook([this](double) { Sync(); }, []() -> std::optional<double> { return std::nullopt; });
}

AdScreens::~AdScreens() { services.SetContentShownListener(nullptr); }

// Runs every frame, so the overlay's ids are indexed anew only when a cover was put up (taking
// one down re-indexes by itself).
void AdScreens::Sync() {
  engine::Scene& overlay = app.OverlayScene();
  bool added = false;
  const bool adShowing = advertising && advertising->IsShowing();
  if (adShowing && !interstitialCover) {
    engine::Button* close = nullptr;
    interstitialCover = &BuildInterstitial(app.Overlay(), close);
    close->AddPressHandler([this] { CloseInterstitial(); });
    added = true;
  } else if (!adShowing && interstitialCover) {
    overlay.DestroyElement(*std::exchange(interstitialCover, nullptr));
  }
  const bool formShowing = consent && consent->IsFormShowing();
  if (formShowing && !consentCover) {
    engine::Button* accept = nullptr;
    consentCover = &BuildConsentForm(app.Overlay(), accept);
    accept->AddPressHandler([this] { AcceptConsent(); });
    added = true;
  } else if (!formShowing && consentCover) {
    overlay.DestroyElement(*std::exchange(consentCover, nullptr));
  }
  if (added) overlay.IndexIds();
}

void AdScreens::CloseInterstitial() {
  advertising->CloseShowing();
  Sync();
}

void AdScreens::AcceptConsent() {
  consent->AcceptShowing();
  Sync();
}

// ---------------------------------------------------------------------------------------------
// Console

void AdScreens::AddConsoleCommands(engine::DriveConsole& console) {
  auto failure = [](const std::string& why) { return Json{{"ok", false}, {"error", why}}; };
  console.AddCommand("ad", [this, failure](const Json& command) {
    if (command["ad"] != "close") return failure("the only ad command is \"close\"");
    if (!advertising || !advertising->IsShowing()) return failure("no interstitial is showing");
    CloseInterstitial();
    return Json::object();
  });
  console.AddCommand("consent", [this, failure](const Json& command) {
    if (command["consent"] != "accept") return failure("the only consent command is \"accept\"");
    if (!consent || !consent->IsFormShowing()) return failure("no consent form is showing");
    AcceptConsent();
    return Json::object();
  });
}
