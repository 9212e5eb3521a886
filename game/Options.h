#pragma once
// The command line of the app: every option of the automation console, which also works in
// the window (where the clock is real).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "platform/Ads.h"

// How the simulated advertising SDK answers loads.
enum class SimulatedAds { None, Ready, Broken };

struct Options {
  bool drive = false;
  bool help = false;
  std::optional<std::filesystem::path> dataFolder;
  std::optional<std::uint64_t> seed;
  std::optional<engine::PlatformId> platform;
  int screenWidth = 720;
  int screenHeight = 1280;
  std::optional<std::int64_t> clock;
  std::optional<std::string> service;
  std::optional<std::filesystem::path> serviceCa;
  std::optional<std::int32_t> signatureMultiplier;
  std::optional<SimulatedAds> ads;
  std::optional<platform::ads::ConsentStatus> consent;
  // Outer: whether the option was given; inner: seconds of the form's load, none for no form.
  std::optional<std::optional<double>> consentForm;
  bool consentError = false;

  // The simulated SDKs run under the console and whenever one of their options is given.
  bool UsesSimulatedSdks() const { return drive || ads || consent || consentForm || consentError; }
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
};

ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// The usage text printed with --help and after a bad option.
const char* OptionsUsage();
