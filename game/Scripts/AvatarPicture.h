#pragma once
// The avatar pictures: one set per place, each picture named by the gender letter ("k" woman,
// "m" man) and the avatar number ("1" to "5"). Any other gender or number (from a reply, a
// damaged settings row) names no picture, so that a path made from it never leaves its folder.
#include <string>
#include <string_view>

namespace AvatarSet {
inline constexpr std::string_view profile = "player/avatar/player_";  // profile screen, settings card
inline constexpr std::string_view game = "game/player/player_";       // game screen, menu podium
inline constexpr std::string_view ranking = "rank/player_";           // ranking rows
}  // namespace AvatarSet

// The picture of that avatar in the set, or empty text when gender or number is not one.
inline std::string AvatarPicture(std::string_view set, std::string_view gender, std::string_view avatar) {
  const bool knownGender = gender == "k" || gender == "m";
  const bool knownNumber = avatar.size() == 1 && avatar[0] >= '1' && avatar[0] <= '5';
  if (!knownGender || !knownNumber) return {};
  return std::string(set) + std::string(gender) + "_" + std::string(avatar);
}
