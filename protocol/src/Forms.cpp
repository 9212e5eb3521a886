/*
 * Turns the app's typed values into the ordered name and value pairs of its POST forms, and builds
 * the targets of its GET queries. Each form function lists its values in the order of the matching
 * field array, and Filled joins the two by position. Enumerators and their names are converted
 * both ways by position as well, so reordering an array or an enum on one side only changes what
 * is sent.
 */
#include "protocol/Forms.h"

#include <algorithm>

#include "protocol/Endpoints.h"

namespace protocol {

namespace {

// The values beside the names of their fields, one for each: the order is the fields' list's.
template <std::size_t count>
platform::FormFields Filled(const std::array<std::string_view, count>& names, std::array<std::string, count> values) {
  platform::FormFields form;
  // Pairing is by position alone: too many values do not compile, but too few leave empty text in
  // the last fields, and swapped ones go unnoticed.
  for (std::size_t i = 0; i < count; ++i) form.emplace_back(std::string(names[i]), std::move(values[i]));
  return form;
}

// The name at an enumerator's place, and the enumerator of a name.
template <class Enum, std::size_t count>
std::optional<Enum> Named(const std::array<std::string_view, count>& names, std::string_view name) {
  // The match is exact, including case. The cast needs enumerators numbered from 0 in the order of
  // the names.
  for (std::size_t i = 0; i < count; ++i)
    if (names[i] == name) return static_cast<Enum>(i);
  return std::nullopt;
}

}  // namespace

bool IsProfileId(std::string_view id) {
  // Leading zeros pass, and 20 digits can exceed 64 bits, so the identifier stays text throughout.
  return !id.empty() && id.size() <= 20 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view NameOf(QuestionKind kind) { return questionKindNames[static_cast<std::size_t>(kind)]; }
std::string_view NameOf(ReportReason reason) { return reportReasonNames[static_cast<std::size_t>(reason)]; }
std::optional<QuestionKind> QuestionKindNamed(std::string_view name) {
  return Named<QuestionKind>(questionKindNames, name);
}
std::optional<ReportReason> ReportReasonNamed(std::string_view name) {
  return Named<ReportReason>(reportReasonNames, name);
}

std::string TopTarget() {
  return std::string(topPath) + "?" + std::string(topFields[0]) + "=" + std::string(platformTag);
}

std::string RankingTarget(std::string_view period) {
  // The period goes in without percent-encoding, which d, w and m do not need.
  return std::string(rankingPath) + "?" + std::string(rankingFields[0]) + "=" + std::string(platformTag) + "&" +
         std::string(rankingFields[1]) + "=" + std::string(period);
}

platform::FormFields SaveUserForm(const Registration& user) {
  return Filled(saveUserFields, {std::string(language), "false", user.username, user.gender, user.avatar, user.id,
                                 std::string(platformTag)});
}

platform::FormFields SaveScoreForm(const SignedScore& values, std::int32_t multiplier) {
  // The signature is computed from the same values that fill the other fields, so a value changed
  // for the form alone would no longer match its hash.
  return Filled(saveScoreFields,
                {std::string(language), values.gender, values.avatar, values.name, values.username,
                 std::string(platformTag), std::to_string(values.score), values.id, ScoreSignature(values, multiplier),
                 std::to_string(values.start), std::to_string(values.end)});
}

platform::FormFields ReportQuestionForm(const QuestionReport& report) {
  return Filled(reportQuestionFields,
                {std::string(language), std::string(platformTag), report.id, std::string(NameOf(report.kind)),
                 std::to_string(report.question), std::to_string(report.bankVersion),
                 std::string(NameOf(report.reason)), std::to_string(report.time)});
}

}  // namespace protocol
