#pragma once
// The app's settings. There is no configuration file: the values are built in; the score
// service's address, the CA certificates trusted for it and the submission's signature
// multiplier can be changed at start (--service, --service-ca, --signature-multiplier). Without
// --service the address is the local service's (LocalScoreService.h) once it listens.
#include <cstdint>
#include <string>

namespace Config {

// Scheme and host of the score service; every endpoint path is appended to it unchanged. Empty
// while there is none (the local service did not start): every request then fails at once, as
// a connection failure, without leaving the machine.
const std::string& ServiceBaseAddress();
void SetServiceBaseAddress(std::string address);

// The multiplier of a won game's signature, shared with the score service.
std::int32_t SignatureMultiplier();
void SetSignatureMultiplier(std::int32_t multiplier);

// The app's interstitial ad unit, in the form the advertising SDK gives ad units: the prefix
// "ad-unit-", the 16-digit publisher number, a slash and the 10-digit unit number.
const std::string& InterstitialAdUnitId();

// Web pages opened in the system browser from the menu's settings panel and pop-up.
const std::string& PrivacyPolicyAddress();
const std::string& DonationAddress();

}  // namespace Config
