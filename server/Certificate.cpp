#include "server/Certificate.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/OwnedHandle.h"

namespace server {

namespace {

using KeyPtr = platform::Owned<EVP_PKEY, EVP_PKEY_free>;
using CertificatePtr = platform::Owned<X509, X509_free>;
using ExtensionPtr = platform::Owned<X509_EXTENSION, X509_EXTENSION_free>;
using FilePtr = platform::Owned<FILE, std::fclose>;
using NumberPtr = platform::Owned<BIGNUM, BN_free>;

void Require(bool ok, const char* what) {
  // ERR_get_error takes the oldest error from this thread's OpenSSL queue, so the message names
  // the first failure recorded there.
  if (!ok) throw std::runtime_error(std::string("certificate: ") + what + ": " + ERR_error_string(ERR_get_error(), nullptr));
}

void AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate stands as both issuer and subject, since it signs itself.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
  // X509_add_ext stores a copy, so the extension made here is still freed by its owner; -1 appends
  // it after the others.
  Require(extension != nullptr && X509_add_ext(certificate, extension.get(), -1) == 1, "adding an extension");
}

// A new file of a unique name beside `file`, readable and writable by its owner only.
FilePtr CreateBeside(const std::filesystem::path& file, std::filesystem::path& made) {
  std::string name = file.string() + ".XXXXXX";
  const int fd = mkstemp(name.data());  // made 0600
  if (fd < 0) throw std::runtime_error("certificate: cannot write beside " + file.string());
  made = name;
  FILE* out = fdopen(fd, "w");
  if (!out) {
    close(fd);
    throw std::runtime_error("certificate: cannot write " + name);
  }
  return FilePtr(out);
}

// Holds an exclusive lock on a folder while it lives, so that two services starting on one
// data folder make one certificate between them: the second waits, then finds it.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder) : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd < 0 || flock(fd, LOCK_EX) != 0) {
      if (fd >= 0) close(fd);
      throw std::runtime_error("certificate: cannot lock " + folder.string());
    }
  }
  ~FolderLock() { close(fd); }  // and with it the lock
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd;
};

}  // namespace

void EnsureSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
  const auto bothThere = [&] { return std::filesystem::exists(certFile) && std::filesystem::exists(keyFile); };
  if (bothThere()) return;
  std::filesystem::create_directories(certFile.parent_path());
  std::filesystem::create_directories(keyFile.parent_path());
  const FolderLock lock(keyFile.parent_path().empty() ? "." : keyFile.parent_path());
  if (bothThere()) return;  // made by another process while this one waited

  KeyPtr key(EVP_EC_gen("P-256"));
  Require(key != nullptr, "making the key");
  CertificatePtr certificate(X509_new());
  X509* c = certificate.get();
  Require(X509_set_version(c, 2) == 1, "setting the version");
  unsigned char serial[16];
  Require(RAND_bytes(serial, sizeof serial) == 1, "drawing the serial number");
  serial[0] &= 0x7f;  // positive
  const NumberPtr number(BN_bin2bn(serial, sizeof serial, nullptr));
  Require(number != nullptr && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(c)) != nullptr, "setting the serial number");
  X509_gmtime_adj(X509_getm_notBefore(c), -24 * 60 * 60);  // a client's clock a little behind still trusts it
  X509_gmtime_adj(X509_getm_notAfter(c), 10L * 365 * 24 * 60 * 60);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  Require(X509_set_issuer_name(c, name) == 1, "naming the issuer");
  Require(X509_set_pubkey(c, key.get()) == 1, "setting the key");
  AddExtension(c, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExtension(c, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(c, NID_ext_key_usage, "serverAuth");
  Require(X509_sign(c, key.get(), EVP_sha256()) > 0, "signing");

  // Each file is written under a name of its own beside its place, readable by its owner only,
  // and then moved there, the certificate last: a start cut short leaves no half-written file
  // that a later start would take for a whole one.
  std::filesystem::path keyPart, certPart;
  {
    FilePtr out = CreateBeside(keyFile, keyPart);
    Require(PEM_write_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "writing the key");
    Require(std::fflush(out.get()) == 0 && fsync(fileno(out.get())) == 0, "writing the key");
  }
  {
    FilePtr out = CreateBeside(certFile, certPart);
    Require(PEM_write_X509(out.get(), c) == 1, "writing the certificate");
    Require(std::fflush(out.get()) == 0 && fsync(fileno(out.get())) == 0, "writing the certificate");
  }
  std::filesystem::rename(keyPart, keyFile);
  std::filesystem::rename(certPart, certFile);
}

}  // namespace server
