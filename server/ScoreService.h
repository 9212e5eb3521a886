#pragma once
// The four requests of the app, from the decoded request to the reply: the rules decide, the
// store keeps, the reply says. No HTTP here (ScoreServer carries it), so every decision can be
// tested as a call with a clock.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Json.h"
#include "platform/ScoreSignature.h"
#include "server/Clock.h"
#include "server/Periods.h"
#include "server/Store.h"

namespace server {

struct ServiceSettings {
  std::int32_t signatureMultiplier = platform::builtInSignatureMultiplier;
  std::string timeZone = "Europe/Warsaw";
  int rankingSize = 100;
};

struct Reply {
  int status = 200;
  platform::Json body;
  // Why the request was turned down, for the log line; empty when it was not. Never a value
  // of the form, only the reason and the field's name.
  std::string refusal;
};

class ScoreService {
 public:
  // Throws std::invalid_argument for an unknown time zone.
  ScoreService(Store& store, const Clock& clock, ServiceSettings settings);

  Reply SaveUser(std::string_view formBody);
  Reply SaveScore(std::string_view formBody);
  Reply Top(std::string_view query);
  Reply Ranking(std::string_view query);

 private:
  Reply Scores(const std::string& period, int limit) const;
  std::int64_t Now() const;

  Store& store;
  const Clock& clock;
  ServiceSettings settings;
  PeriodCalendar calendar;
};

}  // namespace server
