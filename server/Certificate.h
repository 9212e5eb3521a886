#pragma once
// The service's own certificate, made on the first start when none was given: self-signed,
// for IP 127.0.0.1 and DNS localhost, so that a client that trusts the file (the game's
// --service-ca) checks it like any other. The key file is readable by its owner only.
#include <filesystem>

namespace server {

// Makes both files unless both are there already. Throws std::runtime_error when it cannot.
void EnsureSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile);

}  // namespace server
