#pragma once
// The two forms the app sends: their fields, in the order the app writes them and the service
// reads them, and the app's way of filling them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Http.h"
#include "protocol/ScoreSignature.h"

namespace protocol {

inline constexpr std::array<std::string_view, 7> saveUserFields{"lang", "edit", "username", "gender",
                                                                 "avatar", "id", "system"};
inline constexpr std::array<std::string_view, 11> saveScoreFields{"lang", "gender", "avatar", "name", "username", "system",
                                                                  "score", "id", "hash", "s", "e"};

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

}  // namespace protocol
