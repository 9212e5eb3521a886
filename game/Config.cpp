/*
 * Keeps the settings in function-local statics, built on first use, so that other files' static
 * initialisers can read them whatever their order; the setters overwrite the stored value in
 * place.
 */
#include "Config.h"

#include "protocol/ScoreSignature.h"

namespace Config {
namespace {

std::string& ServiceBase() {
  static std::string address;  // none until --service or the local service gives one
  return address;
}

std::int32_t& Multiplier() {
  static std::int32_t multiplier = protocol::builtInSignatureMultiplier;
  return multiplier;
}

}  // namespace

std::int32_t SignatureMultiplier() { return Multiplier(); }
void SetSignatureMultiplier(std::int32_t multiplier) { Multiplier() = multiplier; }

// Refers to the stored string itself: a caller that keeps the reference sees later changes, so
// copy it to hold on to a value.
const std::string& ServiceBaseAddress() { return ServiceBase(); }
void SetServiceBaseAddress(std::string address) { ServiceBase() = std::move(address); }

const std::string& InterstitialAdUnitId() {
  static const std::string id = "ad-unit-4207136958201473/3815904276";
  return id;
}

const std::string& PrivacyPolicyAddress() {
  static const std::string address = "https://teleturniej.example/polityka-prywatnosci";
  return address;
}

const std::string& DonationAddress() {
  static const std::string address = "https://teleturniej.example/wesprzyj";
  return address;
}

}  // namespace Config
