#pragma once
// The service's own certificate, made on the first start when none was given: self-signed,
// for IP 127.0.0.1 and DNS localhost, so that a client that trusts the file (the game's
// --service-ca) checks it like any other. Both files are readable by their owner only; two
// processes starting on one folder at once make one pair between them.
#include <filesystem>

namespace server {

// Makes both files unless both are there already (waiting for another process that is making them). Throws std::runtime_error when it cannot.
void EnsureSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile);

}  // namespace server
