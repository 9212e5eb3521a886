// Sections: text; the avatars; the page (its look follows the app's ranking screen: the
// stage's dark blue, gold title, blue rows with a gold rim, orange tab of the period shown).
#include "server/RankingPage.h"

#include <openssl/evp.h>

#include <set>

#include "platform/Text.h"
#include "server/RankPictures.h"

namespace server {

// ---------------------------------------------------------------------------------------------
// Text

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The avatars

namespace {

constexpr std::string_view guest = "guest";

// "k3", or "guest" for any pair the app has no picture of.
std::string AvatarKey(std::string_view gender, std::string_view avatar) {
  const bool known = (gender == "k" || gender == "m") && avatar.size() == 1 && avatar[0] >= '1' && avatar[0] <= '5';
  return known ? std::string(gender) + std::string(avatar) : std::string(guest);
}

// "player_k_3", the picture's name in the app's set.
std::string PictureOf(const std::string& key) {
  return key == guest ? "player_guest" : "player_" + key.substr(0, 1) + "_" + key.substr(1);
}

std::string Base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

// One CSS rule per avatar the page shows: each picture travels once, however many rows use it.
std::string AvatarRules(const std::set<std::string>& keys) {
  std::string css;
  for (const std::string& key : keys)
    css += ".a-" + key + "{background-image:url(data:image/svg+xml;base64," + Base64(RankPicture(PictureOf(key))) + ")}\n";
  return css;
}

}  // namespace

std::string AvatarClass(std::string_view gender, std::string_view avatar) { return "a-" + AvatarKey(gender, avatar); }

// ---------------------------------------------------------------------------------------------
// The page

namespace {

struct Tab {
  std::string_view tag, label, title;
};

constexpr Tab tabs[] = {
    {"d", "DZIEŃ", "Ranking dnia"},
    {"w", "TYDZIEŃ", "Ranking tygodnia"},
    {"m", "MIESIĄC", "Ranking miesiąca"},
};

constexpr std::string_view style = R"css(
*{box-sizing:border-box}
html{background:#0c0930}
body{margin:0;min-height:100vh;background:linear-gradient(#1c2170,#31207a 55%,#0c0930);color:#fff;
font:18px/1.3 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif}
main{max-width:40rem;margin:0 auto;padding:1rem .75rem 2rem}
h1{margin:.5rem 0 1rem;text-align:center;color:#ffde5c;font-size:2.4rem;letter-spacing:.06em;
text-shadow:0 3px 0 #9a5a06}
nav{display:flex;gap:.5rem;margin-bottom:1rem}
nav a{flex:1;padding:.75rem .25rem;border:3px solid #e0a53a;border-radius:2rem;text-align:center;
background:linear-gradient(#3a42b8,#1c1f78);color:#fff;font-weight:700;text-decoration:none}
nav a[aria-current]{border-color:#fff0b8;background:linear-gradient(#ffb43c,#cf5f08)}
ol{margin:0;padding:0;list-style:none}
li{display:flex;align-items:center;gap:.75rem;margin-bottom:.6rem;padding:.5rem .9rem;
border:3px solid #d9a13a;border-radius:1.3rem;background:linear-gradient(#2e3596,#17135a)}
.r{min-width:2.2ch;text-align:right;color:#ffde5c;font-weight:700}
.a{flex:none;width:3.4rem;height:3.4rem;background:center/contain no-repeat}
.n{flex:1;min-width:0;overflow-wrap:anywhere;font-weight:700;font-size:1.15rem}
.s{white-space:nowrap;color:#ffd64d;font-weight:700;font-size:1.25rem}
.e{margin:3rem 1rem;text-align:center;font-size:1.3rem}
)css";

const Tab& TabOf(std::string_view tag) {
  for (const Tab& tab : tabs)
    if (tab.tag == tag) return tab;
  return tabs[0];
}

std::string Navigation(std::string_view shown) {
  std::string nav = "<nav>";
  for (const Tab& tab : tabs) {
    nav += "<a href=\"/ranking?time=" + std::string(tab.tag) + "\"";
    if (tab.tag == shown) nav += " aria-current=\"page\"";
    nav += ">" + std::string(tab.label) + "</a>";
  }
  return nav + "</nav>\n";
}

std::string Rows(const std::vector<RankingEntry>& entries) {
  if (entries.empty()) return "<p class=\"e\">Brak wyników. W tym okresie nikt jeszcze nie zdobył punktów.</p>\n";
  std::string rows = "<ol>\n";
  int rank = 0;
  for (const RankingEntry& e : entries)
    rows += "<li><span class=\"r\">" + std::to_string(++rank) + ".</span><span class=\"a " + AvatarClass(e.gender, e.avatar) +
            "\"></span><span class=\"n\">" + EscapeHtml(e.username) + "</span><span class=\"s\">" +
            platform::FormatGroupedNumber(e.score) + "</span></li>\n";
  return rows + "</ol>\n";
}

}  // namespace

std::string RankingPageHtml(std::string_view tag, const std::vector<RankingEntry>& entries) {
  std::set<std::string> avatars;
  for (const RankingEntry& e : entries) avatars.insert(AvatarKey(e.gender, e.avatar));
  const Tab& tab = TabOf(tag);
  return "<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>Teleturniej – " + std::string(tab.title) + "</title>\n<style>" + std::string(style) + AvatarRules(avatars) +
         "</style></head>\n<body><main>\n<h1>RANKING</h1>\n" + Navigation(tab.tag) + Rows(entries) + "</main></body></html>\n";
}

}  // namespace server
