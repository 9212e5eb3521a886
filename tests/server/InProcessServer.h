#pragma once
// The score service over HTTPS in the tests:
//
//   Client           an HTTPS client that checks the service's certificate and host name
//   ServiceParts     what a service is made of before it serves: its folder and certificate,
//                    the clock, a SQLite store, the rules
//   InProcessServer  the whole service on loopback in this process (real TLS, a real SQLite
//                    file), on a clock the test sets, with the lines it logged
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerTesting.h"
#include "TempFolder.h"
#include "server/Certificate.h"
#include "server/ScoreServer.h"
#include "server/ScoreService.h"
#include "server/SqliteStore.h"

namespace server_testing {

inline std::unique_ptr<httplib::SSLClient> Client(int port, const std::filesystem::path& caFile,
                                                  const std::string& host = "127.0.0.1") {
  auto client = std::make_unique<httplib::SSLClient>(host, port);
  client->set_ca_cert_path(caFile.c_str());
  client->enable_server_certificate_verification(true);
  client->set_connection_timeout(5, 0);
  client->set_read_timeout(10, 0);
  return client;
}

// Status and body; status 0 when no reply came.
using Answer = std::pair<int, std::string>;

inline Answer Of(const httplib::Result& result) {
  return result ? Answer{result->status, result->body} : Answer{0, httplib::to_string(result.error())};
}
inline Answer Get(httplib::SSLClient& client, const std::string& target) { return Of(client.Get(target.c_str())); }
inline Answer PostBody(httplib::SSLClient& client, const std::string& path, const std::string& body) {
  return Of(client.Post(path.c_str(), body, "application/x-www-form-urlencoded"));
}
inline Answer PostForm(httplib::SSLClient& client, const std::string& path, const Fields& fields) {
  return PostBody(client, path, Encode(fields));
}

// What a service is made of, without its HTTP side: a temp folder with its certificate, a clock
// the test sets, a SQLite store, the rules.
struct ServiceParts {
  explicit ServiceParts(double now, server::ServiceSettings settings = {})
      : clock(now), store(folder.Path() / "scores.sqlite3"), service(store, clock, std::move(settings)) {
    server::EnsureSelfSignedCertificate(CaFile(), KeyFile());
  }
  std::filesystem::path CaFile() const { return folder.Path() / "tls-cert.pem"; }
  std::filesystem::path KeyFile() const { return folder.Path() / "tls-key.pem"; }

  TempFolder folder;
  SteppedClock clock;
  server::SqliteStore store;
  server::ScoreService service;
};

// The parts served over HTTPS on a free loopback port until the object goes.
class InProcessServer : public ServiceParts {
 public:
  explicit InProcessServer(double now, server::ServiceSettings settings = {}, server::ServerLimits limits = {})
      : ServiceParts(now, std::move(settings)) {
    http = std::make_unique<server::ScoreServer>(
        service, clock, CaFile(), KeyFile(),
        [this](const std::string& line) {
          std::lock_guard lock(mutex);
          lines.push_back(line);
        },
        limits);
    port = http->Bind("127.0.0.1", 0);
    thread = std::thread([this] { http->Run(); });
  }
  ~InProcessServer() {
    http->Stop();
    thread.join();
  }

  int Port() const { return port; }
  std::unique_ptr<httplib::SSLClient> NewClient() const { return Client(port, CaFile()); }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex);
    return lines;
  }

 private:
  std::unique_ptr<server::ScoreServer> http;
  int port = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

}  // namespace server_testing
