// The service's own certificate: made once, a matching pair readable by its owner only, also
// when several starts on one data folder make it at the same moment, and kept when it is there.
#include "server/Certificate.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/OwnedHandle.h"

namespace {

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool APair(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
  platform::Owned<FILE, std::fclose> certIn(std::fopen(certFile.c_str(), "r")), keyIn(std::fopen(keyFile.c_str(), "r"));
  if (!certIn || !keyIn) return false;
  platform::Owned<X509, X509_free> certificate(PEM_read_X509(certIn.get(), nullptr, nullptr, nullptr));
  platform::Owned<EVP_PKEY, EVP_PKEY_free> key(PEM_read_PrivateKey(keyIn.get(), nullptr, nullptr, nullptr));
  return certificate && key && X509_check_private_key(certificate.get(), key.get()) == 1;
}

TEST(CertificateTest, StartsTogetherOnOneFolderMakeOnePairAndUseIt) {
  TempFolder folder;
  const std::filesystem::path data = folder.Path() / "data", cert = data / "tls-cert.pem", key = data / "tls-key.pem";
  constexpr int starts = 8;
  std::vector<std::string> seen(starts);
  std::vector<std::thread> threads;
  for (int i = 0; i < starts; ++i)
    threads.emplace_back([&, i] {
      server::EnsureSelfSignedCertificate(cert, key);
      seen[i] = Contents(cert) + Contents(key);  // what this start then serves with
    });
  for (std::thread& thread : threads) thread.join();

  for (const std::string& pair : seen) EXPECT_EQ(pair, seen.front());
  EXPECT_TRUE(APair(cert, key));
  for (const auto& file : {cert, key})
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << file;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), std::filesystem::directory_iterator()), 2);

  server::EnsureSelfSignedCertificate(cert, key);  // a later start keeps them
  EXPECT_EQ(Contents(cert) + Contents(key), seen.front());
}

}  // namespace
