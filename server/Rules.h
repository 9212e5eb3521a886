#pragma once
// What the score service accepts, as pure functions of a request's fields and the clock.
//
//   Names        TidyName (3 to 32 characters of UTF-8, trimmed, at least 3 of them visible,
//                none invisible or changing how text runs) and NameKey (caseless and blind to
//                look-alike letters: "Łukasz" and "łukasz" are one name, and so are "Marek"
//                with a Latin "a" and with a Cyrillic one); RekeyedNames for stored names
//   Forms        ReadRegistration, ReadScoreForm, ReadQuestionReport, ReadTopQuery, ReadRankingQuery,
//                ReadPageQuery: exactly the expected fields, each once and well formed, or the first
//                field that is not
//   Submissions  JudgeSubmission: signature, time window, plausible duration and score
//   Reports      JudgeReportTime: the time window of a report of a question
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/Forms.h"
#include "protocol/ScoreSignature.h"
#include "server/Form.h"
#include "server/Store.h"

namespace server {

// A field missing, repeated, unexpected or malformed: HTTP 400 {"msg": "bad_request", "field": …}.
struct BadField {
  std::string field;
};

std::optional<std::string> TidyName(std::string_view raw);
std::string NameKey(std::string_view name);
// What NameKey's keys depend on (its way of folding and the Unicode data's version): a store
// whose keys were made under another scheme makes them again (RekeyedNames).
std::string NameKeyScheme();

// The keys of stored login names, in their order of registration: the first of names that now
// share a key keeps it, each later one gets the key marked as its own (CollidingKey), which no
// new name can take and which its own profile still holds (HoldsName).
struct StoredName {
  std::string id;
  std::string username;
};
std::vector<std::string> RekeyedNames(const std::vector<StoredName>& names);

// saveUser: lang, edit, username, gender, avatar, id, system. The profile has no display name.
std::variant<Profile, BadField> ReadRegistration(const std::vector<FormField>& form);

// saveScore: lang, gender, avatar, name, username, system, score, id, hash, s, e.
struct ScoreForm {
  protocol::SignedScore signedValues;  // as the form carried them: what the signature covers
  std::string hash;
  Profile profile;  // the names trimmed, with the login name's key
};
std::variant<ScoreForm, BadField> ReadScoreForm(const std::vector<FormField>& form);

// reportQuestion: lang, system, id, kind, question, bank, reason, t. The question's and the
// bank's numbers are positive, with no leading zeros and at most 9 digits.
std::variant<protocol::QuestionReport, BadField> ReadQuestionReport(const std::vector<FormField>& form);

// top: system=a. ranking: system=a and time, whose tag is returned (d, w or m: Periods says).
std::optional<BadField> ReadTopQuery(const std::vector<FormField>& query);
std::variant<std::string, BadField> ReadRankingQuery(const std::vector<FormField>& query);
// The ranking page's query: none (the day's) or `time` alone; gives the period's tag.
std::variant<std::string, BadField> ReadPageQuery(const std::vector<FormField>& query);

// A submission's `e` may be this far ahead of the service's clock (a device's clock set a little
// fast), and this far behind it (a game whose first send was lost is sent again later).
inline constexpr std::int64_t clockToleranceSeconds = 5 * 60;
inline constexpr std::int64_t lateSendingSeconds = 7 * 24 * 60 * 60;
// The bounds of a real game (Rules.cpp derives them from the game's rules).
extern const std::int64_t shortestGameSeconds;
extern const std::int64_t longestGameSeconds;
extern const std::int32_t highestScore;

// Why a well-formed submission is refused ("bad_signature", "ends_before_start", "stale",
// "future", "implausible_duration", "implausible_score"), or nothing when it may be kept.
std::optional<std::string> JudgeSubmission(const ScoreForm& form, std::int64_t now, std::int32_t multiplier);

// A report's `t` may be as far ahead of the service's clock as a submission's `e`, and this far
// behind it (a report kept on a device that stayed offline for weeks).
inline constexpr std::int64_t lateReportSeconds = 30 * 24 * 60 * 60;

// "bad_time" for a report whose `t` is outside that window, or nothing when it may be kept.
std::optional<std::string> JudgeReportTime(const protocol::QuestionReport& report, std::int64_t now);

}  // namespace server
