#pragma once
// What the score service's tests share:
//
//   SteppedClock     the service's clock, set by the test
//   forms            a saveUser form and a signed saveScore form from a few values, encoded as
//                    the form type prescribes
//   Client           an HTTPS client that checks the service's certificate and host name
//   InProcessServer  the whole service on loopback in this process (real TLS, a real SQLite
//                    file), on a clock the test sets, with the lines it logged
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "server/Form.h"
#include "platform/ScoreSignature.h"
#include "server/Certificate.h"
#include "server/Clock.h"
#include "server/ScoreServer.h"
#include "server/ScoreService.h"
#include "server/SqliteStore.h"

namespace server_testing {

class SteppedClock final : public server::Clock {
 public:
  explicit SteppedClock(double now) : now(now) {}
  double Now() const override {
    std::lock_guard lock(mutex);
    return now;
  }
  void Set(double moment) {
    std::lock_guard lock(mutex);
    now = moment;
  }
  void Advance(double seconds) { Set(Now() + seconds); }

 private:
  mutable std::mutex mutex;
  double now;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// Every byte but the unreserved ones as %XX, as browsers and the app's client send forms.
inline std::string Encode(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    for (const std::string* text : {&name, &value}) {
      for (unsigned char c : *text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
          body += static_cast<char>(c);
        } else {
          constexpr char hex[] = "0123456789ABCDEF";
          body += '%';
          body += hex[c >> 4];
          body += hex[c & 15];
        }
      }
      if (text == &name) body += '=';
    }
  }
  return body;
}

// The fields as the decoder gives them to the rules.
inline std::vector<server::FormField> AsForm(const Fields& fields) {
  std::vector<server::FormField> form;
  for (const auto& [name, value] : fields) form.push_back({name, value});
  return form;
}

// The fields with one value changed, one field left out, or one more at the end.
inline Fields With(Fields fields, const std::string& name, const std::string& value) {
  for (auto& field : fields)
    if (field.first == name) field.second = value;
  return fields;
}
inline Fields Without(Fields fields, const std::string& name) {
  std::erase_if(fields, [&](const auto& field) { return field.first == name; });
  return fields;
}
inline Fields Plus(Fields fields, const std::string& name, const std::string& value) {
  fields.emplace_back(name, value);
  return fields;
}

struct Registration {
  std::string username = "Ala";
  std::string id = "1";
  std::string gender = "k";
  std::string avatar = "3";
};

inline Fields RegistrationForm(const Registration& r) {
  return {{"lang", "pl"}, {"edit", "false"}, {"username", r.username}, {"gender", r.gender},
          {"avatar", r.avatar}, {"id", r.id}, {"system", "a"}};
}

// A won game as the app submits it.
struct Game {
  std::string id = "1";
  std::int32_t score = 1200;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string username = "Ala";
  std::string name = "Alicja";
  std::string gender = "k";
  std::string avatar = "3";
  std::int32_t multiplier = platform::builtInSignatureMultiplier;
};

inline platform::SignedScore Signed(const Game& g) {
  return {g.gender, g.avatar, g.name, g.username, g.score, g.id, g.start, g.end};
}

inline Fields SignedScoreForm(const Game& g) {
  return {{"lang", "pl"},   {"gender", g.gender}, {"avatar", g.avatar},
          {"name", g.name}, {"username", g.username}, {"system", "a"},
          {"score", std::to_string(g.score)}, {"id", g.id}, {"hash", platform::ScoreSignature(Signed(g), g.multiplier)},
          {"s", std::to_string(g.start)}, {"e", std::to_string(g.end)}};
}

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

inline const std::string saveUser = "/zuchwal/API_TEST/saveUser.php";
inline const std::string saveScore = "/zuchwal/API_TEST/saveScore.php";
inline const std::string top = "/zuchwal/API_TEST/top.php?system=a";
inline std::string Ranking(const std::string& tag) { return "/zuchwal/API_TEST/ranking.php?system=a&time=" + tag; }

class InProcessServer {
 public:
  explicit InProcessServer(double now, server::ServiceSettings settings = {}, server::ServerLimits limits = {})
      : clock(now), store(folder.Path() / "scores.sqlite3"), service(store, clock, std::move(settings)) {
    server::EnsureSelfSignedCertificate(CaFile(), folder.Path() / "tls-key.pem");
    http = std::make_unique<server::ScoreServer>(
        service, clock, CaFile(), folder.Path() / "tls-key.pem",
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

  std::filesystem::path CaFile() const { return folder.Path() / "tls-cert.pem"; }
  int Port() const { return port; }
  std::unique_ptr<httplib::SSLClient> NewClient() const { return Client(port, CaFile()); }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex);
    return lines;
  }

  TempFolder folder;
  SteppedClock clock;
  server::SqliteStore store;
  server::ScoreService service;

 private:
  std::unique_ptr<server::ScoreServer> http;
  int port = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

}  // namespace server_testing
