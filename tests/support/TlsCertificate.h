#pragma once
// Certificates that a test makes for a server on loopback: a key and a self-signed
// certificate for the names and validity asked, the certificate as PEM text (the form a
// client's CA file takes) and the key as PEM text (for a server that reads its files).
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/OwnedHandle.h"

namespace tls_testing {

using KeyPtr = platform::Owned<EVP_PKEY, EVP_PKEY_free>;
using CertificatePtr = platform::Owned<X509, X509_free>;
using ExtensionPtr = platform::Owned<X509_EXTENSION, X509_EXTENSION_free>;
using BioPtr = platform::Owned<BIO, BIO_free_all>;

inline void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed: " + ERR_error_string(ERR_get_error(), nullptr));
}

struct Certificate {
  KeyPtr key;
  CertificatePtr certificate;
};

struct CertificateOrder {
  std::string commonName = "Teleturniej";
  std::string altNames = "IP:127.0.0.1,DNS:localhost";  // as in a certificate request
  long validFromSeconds = -60;                           // from now
  long validToSeconds = 3600;
};

inline Certificate MakeCertificate(const CertificateOrder& order) {
  static int serial = 1;
  Certificate made;
  made.key.reset(EVP_EC_gen("P-256"));
  Require(made.key != nullptr, "making a key");
  made.certificate.reset(X509_new());
  X509* certificate = made.certificate.get();
  Require(X509_set_version(certificate, 2) == 1, "setting the version");
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
  X509_gmtime_adj(X509_getm_notBefore(certificate), order.validFromSeconds);
  X509_gmtime_adj(X509_getm_notAfter(certificate), order.validToSeconds);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(order.commonName.c_str()), -1, -1, 0);
  Require(X509_set_issuer_name(certificate, name) == 1, "naming the issuer");
  Require(X509_set_pubkey(certificate, made.key.get()) == 1, "setting the key");
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  ExtensionPtr altNames(X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, order.altNames.c_str()));
  Require(altNames != nullptr && X509_add_ext(certificate, altNames.get(), -1) == 1, "adding the names");
  Require(X509_sign(certificate, made.key.get(), EVP_sha256()) > 0, "signing");
  return made;
}

// The certificate as PEM text.
inline std::string Pem(const Certificate& certificate) {
  BioPtr out(BIO_new(BIO_s_mem()));
  Require(out != nullptr && PEM_write_bio_X509(out.get(), certificate.certificate.get()) == 1, "writing the PEM");
  char* text = nullptr;
  const long size = BIO_get_mem_data(out.get(), &text);
  return std::string(text, static_cast<std::size_t>(size));
}

// The private key as PEM text, unencrypted.
inline std::string KeyPem(const Certificate& certificate) {
  BioPtr out(BIO_new(BIO_s_mem()));
  Require(out != nullptr &&
              PEM_write_bio_PrivateKey(out.get(), certificate.key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "writing the key");
  char* text = nullptr;
  const long size = BIO_get_mem_data(out.get(), &text);
  return std::string(text, static_cast<std::size_t>(size));
}

}  // namespace tls_testing
