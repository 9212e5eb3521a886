#pragma once
// What the score service's tests share, none of it HTTP (InProcessServer.h has the HTTPS parts):
// the service's clock, forms and paths, and what a service test holds (a temp folder, SQLite).
//
//   SteppedClock     the service's clock, set by the test
//   forms            a saveUser form, a signed saveScore form and a reportQuestion form from a
//                    few values, encoded as the form type prescribes
//   paths            the five requests' targets
#include <cctype>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "protocol/ScoreSignature.h"
#include "server/Clock.h"
#include "server/Form.h"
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
  std::int32_t multiplier = protocol::builtInSignatureMultiplier;
};

inline protocol::SignedScore Signed(const Game& g) {
  return {g.gender, g.avatar, g.name, g.username, g.score, g.id, g.start, g.end};
}

inline Fields SignedScoreForm(const Game& g) {
  return {{"lang", "pl"},   {"gender", g.gender}, {"avatar", g.avatar},
          {"name", g.name}, {"username", g.username}, {"system", "a"},
          {"score", std::to_string(g.score)}, {"id", g.id}, {"hash", protocol::ScoreSignature(Signed(g), g.multiplier)},
          {"s", std::to_string(g.start)}, {"e", std::to_string(g.end)}};
}

// A report of a question as the app sends it.
struct QuestionReport {
  std::string id = "1";
  std::string kind = "board";
  std::string question = "17";
  std::string bank = "3";
  std::string reason = "typo";
  std::int64_t time = 0;
};

inline Fields ReportForm(const QuestionReport& r) {
  return {{"lang", "pl"}, {"system", "a"}, {"id", r.id}, {"kind", r.kind}, {"question", r.question},
          {"bank", r.bank}, {"reason", r.reason}, {"t", std::to_string(r.time)}};
}

inline const std::string saveUser = "/zuchwal/API_TEST/saveUser.php";
inline const std::string saveScore = "/zuchwal/API_TEST/saveScore.php";
inline const std::string reportQuestion = "/zuchwal/API_TEST/reportQuestion.php";
inline const std::string top = "/zuchwal/API_TEST/top.php?system=a";
inline std::string Ranking(const std::string& tag) { return "/zuchwal/API_TEST/ranking.php?system=a&time=" + tag; }

}  // namespace server_testing
