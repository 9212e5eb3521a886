#pragma once
// The app's ranking avatars (assets/pictures/rank/player_*.svg), compiled into the service by
// the build, so that the ranking page needs no assets folder at run time.
#include <string_view>

namespace server {

// The SVG text of a picture by its name ("player_k_3", "player_guest"); empty for another name.
std::string_view RankPicture(std::string_view name);

}  // namespace server
