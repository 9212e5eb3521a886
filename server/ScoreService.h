#pragma once
// The app's requests (register, submit, report a question, top, ranking) and the public ranking
// page, from the decoded request to the reply: the rules decide, the
// store keeps, the reply says. No HTTP here (ScoreServer carries it), so every decision can be
// tested as a call with a clock.
//
// Safe to call from several threads at once. Never throws: a store that does not answer in
// time is HTTP 503 {"msg": "unavailable"}, any other failure of it HTTP 500 {"msg": "error"}.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Json.h"
#include "protocol/ScoreSignature.h"
#include "server/Clock.h"
#include "server/Periods.h"
#include "server/Store.h"

namespace server {

struct ServiceSettings {
  std::int32_t signatureMultiplier = protocol::builtInSignatureMultiplier;
  std::string timeZone = "Europe/Warsaw";
  int rankingSize = 100;
  int newProfilesPerHour = 30;  // from one client address, by saveUser and by first submissions
};

struct Reply {
  int status = 200;
  platform::Json body{};
  // Why the request was turned down, for the log line; empty when it was not. Never a value
  // of the form, only the reason and the field's name.
  std::string refusal{};
  // The ranking page's HTML, sent instead of the JSON body when there is one.
  std::optional<std::string> page{};
};

class ScoreService {
 public:
  // Throws std::invalid_argument for an unknown time zone.
  ScoreService(Store& store, const Clock& clock, ServiceSettings settings);

  // `clientAddress` is what new profiles are counted by: the client's address as the network
  // layer gives it (an IPv6 address already cut to its /64).
  Reply SaveUser(std::string_view formBody, std::string_view clientAddress);
  Reply SaveScore(std::string_view formBody, std::string_view clientAddress);
  // A player's report of a question: "ok", "already_reported", "unknown_profile" or "bad_time".
  Reply ReportQuestion(std::string_view formBody);
  Reply Top(std::string_view query);
  Reply Ranking(std::string_view query);
  // The period's ranking as an HTML page (RankingPage.h); an unknown period HTTP 400 in JSON,
  // as for Ranking.
  Reply RankingPage(std::string_view query);

 private:
  Reply Scores(const std::string& period, int limit) const;
  std::int64_t Now() const;
  // The limit the store holds the address's new profiles to, at this moment.
  NewProfileQuota NewProfilesOf(std::string_view clientAddress) const;
  Reply Register(std::string_view formBody, std::string_view clientAddress);
  Reply Submit(std::string_view formBody, std::string_view clientAddress);
  Reply Report(std::string_view formBody);

  Store& store;
  const Clock& clock;
  ServiceSettings settings;
  PeriodCalendar calendar;
};

}  // namespace server
