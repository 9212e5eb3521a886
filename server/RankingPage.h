#pragma once
// The public ranking page: the day's, the week's or the month's ranking as one small HTML page
// that needs nothing from outside (no scripts, no files: the avatars are the app's own pictures,
// compiled in and embedded as data: URIs, each once per page), readable on a phone.
#include <string>
#include <string_view>
#include <vector>

#include "server/Store.h"

namespace server {

// The text with & < > " ' as character references: safe in an element and in a quoted attribute.
std::string EscapeHtml(std::string_view text);

// The CSS class of a player's avatar, "a-k3"; "a-guest" (the app's neutral picture) unless the
// gender is k or m and the avatar 1 to 5.
std::string AvatarClass(std::string_view gender, std::string_view avatar);

// The whole page of a period (tag d, w or m) and its entries, best first. No entries: a page
// that says so.
std::string RankingPageHtml(std::string_view tag, const std::vector<RankingEntry>& entries);

}  // namespace server
