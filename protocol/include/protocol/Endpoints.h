#pragma once
// Where the score service answers the app, and the values every request of the app carries.
#include <string_view>

namespace protocol {

// POST, a form: registration, a won game's submission, a player's report of a question.
inline constexpr std::string_view saveUserPath = "/zuchwal/API_TEST/saveUser.php";
inline constexpr std::string_view saveScorePath = "/zuchwal/API_TEST/saveScore.php";
inline constexpr std::string_view reportQuestionPath = "/zuchwal/API_TEST/reportQuestion.php";
// GET, a query: the best scores, and a period's ranking (`time`).
inline constexpr std::string_view topPath = "/zuchwal/API_TEST/top.php";
inline constexpr std::string_view rankingPath = "/zuchwal/API_TEST/ranking.php";

// The `system` and `lang` fields' only values.
inline constexpr std::string_view platformTag = "a";
inline constexpr std::string_view language = "pl";

}  // namespace protocol
