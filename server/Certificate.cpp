/*
 * Creates a P-256 key and a certificate signed with that same key, and stores both as PEM files.
 * The certificate is built in memory first: serial number, validity, names, public key and
 * extensions, then the signature over them all. Both files are then written under temporary names
 * and renamed into place. Failed steps that are checked throw, and the owning pointers release the
 * OpenSSL objects and files they hold.
 */
#include "server/Certificate.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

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

// Opens a new file for writing with the given permissions (the key: owner only).
FilePtr Create(const std::filesystem::path& file, mode_t mode) {
  // The "wx" mode below refuses an existing file, so a leftover from an interrupted run has to go
  // first. A new file also makes sure that the requested permissions apply, as they are set only
  // on creation.
  std::filesystem::remove(file);
  // fopen asks for 0666 and the mask removes the rest: mode 0600 gives mask 0177 and a file of
  // 0600. The mask belongs to the whole process, so it is restored right after the open.
  const mode_t previous = umask(0777 & ~mode);
  FILE* out = std::fopen(file.c_str(), "wx");
  umask(previous);
  if (!out) throw std::runtime_error("certificate: cannot write " + file.string());
  return FilePtr(out);
}

}  // namespace

void EnsureSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
  // Only presence is tested, not content or expiry. If either file is missing both are made anew,
  // because a key and a certificate from different runs would not match.
  if (std::filesystem::exists(certFile) && std::filesystem::exists(keyFile)) return;

  KeyPtr key(EVP_EC_gen("P-256"));
  Require(key != nullptr, "making the key");
  CertificatePtr certificate(X509_new());
  X509* c = certificate.get();
  // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
  Require(X509_set_version(c, 2) == 1, "setting the version");
  unsigned char serial[16];
  Require(RAND_bytes(serial, sizeof serial) == 1, "drawing the serial number");
  serial[0] &= 0x7f;  // positive
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  Require(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c)) != nullptr, "setting the serial number");
  BN_free(number);
  X509_gmtime_adj(X509_getm_notBefore(c), -24 * 60 * 60);  // a client's clock a little behind still trusts it
  X509_gmtime_adj(X509_getm_notAfter(c), 10L * 365 * 24 * 60 * 60);
  // This name belongs to the certificate and is edited in place, so it must not be freed; the
  // issuer is then set from it.
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  Require(X509_set_issuer_name(c, name) == 1, "naming the issuer");
  Require(X509_set_pubkey(c, key.get()) == 1, "setting the key");
  AddExtension(c, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExtension(c, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(c, NID_ext_key_usage, "serverAuth");
  // Signing comes last because the signature covers all fields set above; a later change would
  // make it invalid.
  Require(X509_sign(c, key.get(), EVP_sha256()) > 0, "signing");

  std::filesystem::create_directories(certFile.parent_path());
  std::filesystem::create_directories(keyFile.parent_path());
  // Each file is written beside its place and then moved there, the certificate last: a start
  // cut short leaves no half-written file that a later start would take for a whole one.
  const std::filesystem::path keyPart = keyFile.string() + ".part", certPart = certFile.string() + ".part";
  {
    FilePtr out = Create(keyPart, 0600);
    Require(PEM_write_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "writing the key");
    // The owner closes the file without reporting a result, so buffered data is flushed here,
    // where a full disk still raises an error before the rename.
    Require(std::fflush(out.get()) == 0, "writing the key");
  }
  {
    FilePtr out = Create(certPart, 0644);
    Require(PEM_write_X509(out.get(), c) == 1, "writing the certificate");
    Require(std::fflush(out.get()) == 0, "writing the certificate");
  }
  std::filesystem::rename(keyPart, keyFile);
  std::filesystem::rename(certPart, certFile);
}

}  // namespace server
