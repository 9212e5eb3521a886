#pragma once
// What the score service accepts, as pure functions of a request's fields and the clock.
//
//   Names        TidyName (3 to 32 characters, UTF-8, no control characters, trimmed) and
//                NameKey (caseless: "Łukasz" and "łukasz" are one name)
//   Forms        ReadRegistration, ReadScoreForm, ReadTopQuery, ReadRankingQuery: exactly the
//                expected fields, each once and well formed, or the first field that is not
//   Submissions  JudgeSubmission: signature, time window, plausible duration and score
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ScoreSignature.h"
#include "server/Form.h"
#include "server/Store.h"

namespace server {

// A field missing, repeated, unexpected or malformed: HTTP 400 {"msg": "bad_request", "field": …}.
struct BadField {
  std::string field;
};

std::optional<std::string> TidyName(std::string_view raw);
std::string NameKey(std::string_view name);

// saveUser: lang, edit, username, gender, avatar, id, system. The profile has no display name.
std::variant<Profile, BadField> ReadRegistration(const std::vector<FormField>& form);

// saveScore: lang, gender, avatar, name, username, system, score, id, hash, s, e.
struct ScoreForm {
  platform::SignedScore signedValues;  // as the form carried them: what the signature covers
  std::string hash;
  Profile profile;  // the names trimmed, with the login name's key
};
std::variant<ScoreForm, BadField> ReadScoreForm(const std::vector<FormField>& form);

// top: system=a. ranking: system=a and time, whose tag is returned (d, w or m: Periods says).
std::optional<BadField> ReadTopQuery(const std::vector<FormField>& query);
std::variant<std::string, BadField> ReadRankingQuery(const std::vector<FormField>& query);

// A submission's `e` may differ this much from the service's clock, either way.
inline constexpr std::int64_t clockToleranceSeconds = 5 * 60;
// The bounds of a real game (Rules.cpp derives them from the game's rules).
extern const std::int64_t shortestGameSeconds;
extern const std::int64_t longestGameSeconds;
extern const std::int32_t highestScore;

// Why a well-formed submission is refused ("bad_signature", "ends_before_start", "stale",
// "future", "implausible_duration", "implausible_score"), or nothing when it may be kept.
std::optional<std::string> JudgeSubmission(const ScoreForm& form, std::int64_t now, std::int32_t multiplier);

}  // namespace server
