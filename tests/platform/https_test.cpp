// The web client over TLS against a server on loopback whose certificate the test makes: the
// certificate and its host name are checked, with the system's certificates or a given file.
//
//   OpenSSL owners   RAII for keys, certificates, contexts, connections
//   MakeCertificate  a self-signed certificate for given names and validity
//   TlsServer        HTTPS on 127.0.0.1 on a thread; one request per connection
//   checks           untrusted, trusted through caFile, wrong name, out of date, another issuer
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "HttpTesting.h"
#include "TempFolder.h"
#include "platform/Http.h"

using http_testing::Finish;
using http_testing::UnsetProxies;
using platform::HttpClient;
using platform::HttpOutcome;
using platform::HttpSettings;

namespace {

// ---------------------------------------------------------------------------------------------
// OpenSSL owners

template <auto Free>
struct Freer {
  template <typename T>
  void operator()(T* object) const {
    Free(object);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, Freer<X509_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION_free>>;
using ContextPtr = std::unique_ptr<SSL_CTX, Freer<SSL_CTX_free>>;
using ConnectionPtr = std::unique_ptr<SSL, Freer<SSL_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO_free_all>>;

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed: " + ERR_error_string(ERR_get_error(), nullptr));
}

// An owned socket.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd(fd) {}
  ~Socket() {
    if (fd >= 0) close(fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Get() const { return fd; }

 private:
  int fd;
};

// ---------------------------------------------------------------------------------------------
// MakeCertificate

struct Certificate {
  KeyPtr key;
  CertificatePtr certificate;
};

struct CertificateOrder {
  std::string commonName;
  std::string altNames;         // as in a certificate request: "IP:127.0.0.1,DNS:localhost"
  long validFromSeconds = -60;  // from now
  long validToSeconds = 3600;
};

Certificate MakeCertificate(const CertificateOrder& order) {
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
std::string Pem(const Certificate& certificate) {
  BioPtr out(BIO_new(BIO_s_mem()));
  Require(out != nullptr && PEM_write_bio_X509(out.get(), certificate.certificate.get()) == 1, "writing the PEM");
  char* text = nullptr;
  const long size = BIO_get_mem_data(out.get(), &text);
  return std::string(text, static_cast<std::size_t>(size));
}

// ---------------------------------------------------------------------------------------------
// TlsServer

// HTTPS on 127.0.0.1 (a port the system picks) with one certificate. Every socket is
// non-blocking and every wait also watches a wake pipe, so that the server stops at once
// whatever a client left half done.
class TlsServer {
 public:
  static constexpr const char* kBody = "Witaj przez TLS! Zażółć gęślą jaźń.";

  explicit TlsServer(const Certificate& certificate) : context(SSL_CTX_new(TLS_server_method())) {
    Require(context != nullptr, "making the server context");
    Require(SSL_CTX_use_certificate(context.get(), certificate.certificate.get()) == 1, "using the certificate");
    Require(SSL_CTX_use_PrivateKey(context.get(), certificate.key.get()) == 1, "using the key");
    listener = std::make_unique<Socket>(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener->Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener->Get(), 16) != 0 ||
        getsockname(listener->Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("the loopback server cannot listen");
    port = ntohs(address.sin_port);
    if (pipe2(wake, O_CLOEXEC) != 0) throw std::runtime_error("no wake pipe");
    thread = std::thread([this] { Serve(); });
  }

  ~TlsServer() {
    const ssize_t ignored = write(wake[1], "x", 1);
    (void)ignored;
    thread.join();
    close(wake[0]);
    close(wake[1]);
  }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }

  // Connections taken, and requests read after a finished handshake (counted before the
  // reply goes out, so a client holding the reply sees its request counted).
  int Connections() const {
    std::lock_guard lock(mutex);
    return connections;
  }
  int Requests() const {
    std::lock_guard lock(mutex);
    return requests;
  }

 private:
  // Waits until fd is ready for events; false once the server is told to stop.
  bool Await(int fd, short events) const {
    pollfd fds[] = {{fd, events, 0}, {wake[0], POLLIN, 0}};
    while (poll(fds, 2, -1) < 0) {
    }
    return !(fds[1].revents & POLLIN);
  }

  // Waits for what an SSL call asked for; false when it failed for good or the server stops.
  bool Retry(SSL* connection, int result, int fd) const {
    switch (SSL_get_error(connection, result)) {
      case SSL_ERROR_WANT_READ:
        return Await(fd, POLLIN);
      case SSL_ERROR_WANT_WRITE:
        return Await(fd, POLLOUT);
      default:
        return false;
    }
  }

  void Serve() {
    // A client that hangs up mid-write makes the write fail here rather than end the tests.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    while (Await(listener->Get(), POLLIN)) {
      Socket connection(accept4(listener->Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (connection.Get() < 0) continue;
      {
        std::lock_guard lock(mutex);
        ++connections;
      }
      Answer(connection.Get());
    }
  }

  // The handshake, one request's head, the reply; it ends where the client gives up.
  void Answer(int fd) {
    ConnectionPtr connection(SSL_new(context.get()));
    if (!connection || SSL_set_fd(connection.get(), fd) != 1) return;
    for (int result; (result = SSL_accept(connection.get())) != 1;)
      if (!Retry(connection.get(), result, fd)) return;

    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int n = SSL_read(connection.get(), buffer, sizeof buffer);
      if (n > 0)
        request.append(buffer, static_cast<std::size_t>(n));
      else if (!Retry(connection.get(), n, fd))
        return;
    }
    {
      std::lock_guard lock(mutex);
      ++requests;
    }
    const std::string body = kBody;
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < reply.size();) {
      const int n = SSL_write(connection.get(), reply.data() + sent, static_cast<int>(reply.size() - sent));
      if (n > 0)
        sent += static_cast<std::size_t>(n);
      else if (!Retry(connection.get(), n, fd))
        return;
    }
    SSL_shutdown(connection.get());  // one close notice; the client's is not awaited
  }

  ContextPtr context;
  std::unique_ptr<Socket> listener;
  int port = 0;
  int wake[2] = {-1, -1};
  mutable std::mutex mutex;
  int connections = 0;
  int requests = 0;
  std::thread thread;
};

// ---------------------------------------------------------------------------------------------
// checks

class HttpsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The loopback server is reached directly, and only the given file or the system's
    // certificates are trusted, whatever the environment says.
    UnsetProxies();
    for (const char* name : {"SSL_CERT_FILE", "SSL_CERT_DIR", "CURL_CA_BUNDLE"}) unsetenv(name);
  }

  static HttpSettings Trusting(const std::filesystem::path& caFile) {
    return HttpSettings{.connectTimeoutSeconds = 10, .totalTimeoutSeconds = 10, .caFile = caFile.string()};
  }

  TempFolder folder;
};

// The server was reached and the client stopped in the handshake: no request, no reply.
void ExpectRefusedInTheHandshake(const platform::HttpTransfer& transfer, const TlsServer& server) {
  ASSERT_TRUE(transfer.Done());
  EXPECT_EQ(transfer.Result().outcome, HttpOutcome::ConnectionError);
  EXPECT_TRUE(transfer.Result().body.empty());
  EXPECT_FALSE(transfer.Result().error.empty());
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(HttpsTest, ACertificateThatNobodyVouchesForIsRefused) {
  const Certificate served = MakeCertificate({"Teleturniej", "IP:127.0.0.1,DNS:localhost"});
  TlsServer server(served);
  HttpClient client;  // the system's certificates
  auto transfer = client.Get(server.Url("/"));
  Finish(client, *transfer);
  ExpectRefusedInTheHandshake(*transfer, server);
}

TEST_F(HttpsTest, TheGivenCertificateFileIsTrusted) {
  const Certificate served = MakeCertificate({"Teleturniej", "IP:127.0.0.1,DNS:localhost"});
  TlsServer server(served);
  HttpClient client(Trusting(folder.Write("served.pem", Pem(served))));
  auto transfer = client.Get(server.Url("/"));
  Finish(client, *transfer);
  ASSERT_TRUE(transfer->Done());
  EXPECT_EQ(transfer->Result().outcome, HttpOutcome::Success) << transfer->Result().error;
  EXPECT_EQ(transfer->Result().status, 200);
  EXPECT_EQ(transfer->Result().body, TlsServer::kBody);
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(HttpsTest, EvenWithTheFileTrustedABadCertificateIsRefused) {
  struct Case {
    const char* name;
    CertificateOrder served;
    bool trustAnother;  // the file holds a different certificate of the same names
  };
  const Case cases[] = {
      {"made for another host", {"example.org", "DNS:example.org"}, false},
      {"made for the name only, not the address", {"localhost", "DNS:localhost"}, false},
      {"expired", {"Teleturniej", "IP:127.0.0.1,DNS:localhost", -7200, -3600}, false},
      {"not valid yet", {"Teleturniej", "IP:127.0.0.1,DNS:localhost", 3600, 7200}, false},
      {"signed by a key the file does not hold", {"Teleturniej", "IP:127.0.0.1,DNS:localhost"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Certificate served = MakeCertificate(c.served);
    const Certificate trusted = c.trustAnother ? MakeCertificate(c.served) : Certificate{};
    TlsServer server(served);
    HttpClient client(Trusting(folder.Write("trusted.pem", Pem(c.trustAnother ? trusted : served))));
    auto transfer = client.Get(server.Url("/"));
    Finish(client, *transfer);
    ExpectRefusedInTheHandshake(*transfer, server);
  }
}

}  // namespace
