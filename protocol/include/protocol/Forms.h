#pragma once
// The three forms the app sends: their fields, in the order the app writes them and the service
// reads them, and the app's way of filling them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Http.h"
#include "protocol/ScoreSignature.h"

namespace protocol {

inline constexpr std::array<std::string_view, 7> saveUserFields{"lang", "edit", "username", "gender",
                                                                 "avatar", "id", "system"};
inline constexpr std::array<std::string_view, 11> saveScoreFields{"lang", "gender", "avatar", "name", "username", "system",
                                                                  "score", "id", "hash", "s", "e"};
inline constexpr std::array<std::string_view, 8> reportQuestionFields{"lang", "system", "id",     "kind",
                                                                      "question", "bank", "reason", "t"};

// A profile identifier as the app makes it and the service takes it: 1 to 20 decimal digits.
bool IsProfileId(std::string_view id);

// The queries of the best scores and of a period's ranking.
inline constexpr std::array<std::string_view, 1> topFields{"system"};
inline constexpr std::array<std::string_view, 2> rankingFields{"system", "time"};

// The requests' targets: their paths with their queries (`period`: d, w or m).
std::string TopTarget();
std::string RankingTarget(std::string_view period);

// A new player's registration: the login name, and no display name.
struct Registration {
  std::string username;
  std::string gender;
  std::string avatar;
  std::string id;  // profile identifier
};
platform::FormFields SaveUserForm(const Registration& user);

// A won game's submission, signed with the multiplier.
platform::FormFields SaveScoreForm(const SignedScore& values, std::int32_t multiplier);

// A player's report of a question: which of the bank's questions (its kind, its id in the bank
// of that version), why, by whom and when. The `kind` and `reason` fields' values are the
// names below, in the order the report panel lists them.
enum class QuestionKind { Board, Final };
enum class ReportReason { WrongAnswer, Unclear, Typo, Other };
inline constexpr std::array<std::string_view, 2> questionKindNames{"board", "final"};
inline constexpr std::array<std::string_view, 4> reportReasonNames{"wrong_answer", "unclear", "typo", "other"};
std::string_view NameOf(QuestionKind kind);
std::string_view NameOf(ReportReason reason);
std::optional<QuestionKind> QuestionKindNamed(std::string_view name);
std::optional<ReportReason> ReportReasonNamed(std::string_view name);

struct QuestionReport {
  QuestionKind kind = QuestionKind::Board;
  int question = 0;     // the question's id in the bank
  int bankVersion = 0;  // the bank's version, which the ids belong to
  ReportReason reason = ReportReason::Other;
  std::string id;       // profile identifier
  std::int64_t time = 0;  // Unix seconds, when the player reported it
};
platform::FormFields ReportQuestionForm(const QuestionReport& report);

}  // namespace protocol
