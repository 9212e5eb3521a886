#pragma once
// What the simulated SDKs put on screen, drawn over every scene: the interstitial, which covers
// the screen until the user closes it, and the consent form, which stays until the user
// accepts. Each is a cover in the app's overlay that takes every click, with its own button.
// The console closes and accepts them with {"ad": "close"} and {"consent": "accept"}.
// With the desktop SDKs nothing is ever shown and the commands say so.
namespace engine {
class App;
class DriveConsole;
class Element;
}  // namespace engine
namespace platform::ads {
class SimulatedAdvertising;
class SimulatedConsent;
}  // namespace platform::ads
class AppServices;

class AdScreens {
 public:
  AdScreens(engine::App& app, AppServices& services);
  ~AdScreens();
  AdScreens(const AdScreens&) = delete;
  AdScreens& operator=(const AdScreens&) = delete;

  void AddConsoleCommands(engine::DriveConsole& console);

 private:
  // Puts up or takes down each cover so that the screen shows what the SDKs show.
  void Sync();
  void CloseInterstitial();
  void AcceptConsent();

  engine::App& app;
  AppServices& services;
  platform::ads::SimulatedAdvertising* advertising;  // null with the desktop SDKs
  platform::ads::SimulatedConsent* consent;          // null with the desktop SDKs
  engine::Element* interstitialCover = nullptr;
  engine::Element* consentCover = nullptr;
};
