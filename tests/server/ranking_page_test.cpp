// The public ranking page: its builder as a unit (escaping, the avatars, Polish grouping, the
// tabs, an empty ranking, its size) and the page through the real service over TLS (its
// headers, the periods, a bad period, the rate per address, a kept reply). ranking_page_browser_test.cpp: the page in
// a real browser.
#include "server/RankingPage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "InProcessServer.h"

namespace {

using server::RankingEntry;
using server_testing::Answer;

constexpr std::int64_t pageTime = 1'798'113'600;  // Thursday 2026-12-24, 13:00 in Warsaw
const std::string nbsp = "\u00A0";           // the space pl-PL groups digits with

// Counts matches that do not overlap, since the search goes on after the whole piece: "aa" is once
// in "aaa". The piece must not be empty, or the search would never move on.
std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

// ---------------------------------------------------------------------------------------------
// The builder

TEST(RankingPageTest, EscapesTheFiveCharactersOfMarkup) {
  // The last case, like the others with an ampersand, also holds the order of work: an escape that
  // handled & after < would turn its own &lt; into &amp;lt;.
  const std::pair<std::string, std::string> cases[] = {
      {"Ala", "Ala"},
      {"Żaba & Łoś", "Żaba &amp; Łoś"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"cudzysłów\"", "&quot;cudzysłów&quot;"},
      {"O'Hara", "O&#39;Hara"},
      {"&amp;", "&amp;amp;"},  // a reference typed as a name stays the text it was
  };
  for (const auto& [name, escaped] : cases) EXPECT_EQ(server::EscapeHtml(name), escaped) << name;
}

TEST(RankingPageTest, OnlyTheAppsAvatarsHaveTheirPicturesAnyOtherTheGuests) {
  // Valid are k or m in lower case with 1 to 5; 0 and 6 are the values just outside. "12" catches
  // a check of the first digit alone, and the gender with a quote would end the class attribute
  // early if it were copied into the page.
  const struct {
    const char *gender, *avatar, *expected;
  } cases[] = {
      {"k", "1", "a-k1"}, {"k", "5", "a-k5"},    {"m", "3", "a-m3"},    {"m", "0", "a-guest"}, {"m", "6", "a-guest"},
      {"k", "12", "a-guest"}, {"K", "1", "a-guest"}, {"x", "2", "a-guest"}, {"", "", "a-guest"}, {"k\"", "1", "a-guest"},
  };
  for (const auto& c : cases) EXPECT_EQ(server::AvatarClass(c.gender, c.avatar), c.expected) << c.gender << "/" << c.avatar;
}

TEST(RankingPageTest, RowsShowRankAvatarEscapedNameAndPolishGroupedScore) {
  // The rank comes from the place in this list. Rows one and three share an avatar and the fourth
  // has an unknown one, so four rows need three pictures: k3, m1 and the guest's.
  const std::vector<RankingEntry> entries = {
      {"<script>alert(1)</script>", 1'234'500, "k", "3"},
      {"Ola", 6000, "m", "1"},
      {"Ela", 900, "k", "3"},
      {"Obcy", 100, "q", "9"},
  };
  const std::string page = server::RankingPageHtml("d", entries);
  // The row is matched as one string, which fixes the order of its spans as well as their text.
  // 1234500 needs two no-break spaces; an ordinary space would not match.
  EXPECT_NE(page.find("<span class=\"r\">1.</span><span class=\"a a-k3\"></span><span class=\"n\">&lt;script&gt;alert(1)&lt;/script&gt;"
                      "</span><span class=\"s\">1" + nbsp + "234" + nbsp + "500</span>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<span class=\"n\">Ola</span><span class=\"s\">6" + nbsp + "000</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"s\">900</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"r\">4.</span><span class=\"a a-guest\">"), std::string::npos);
  // Covers the whole page, so the builder may not add a script of its own either.
  EXPECT_EQ(Count(page, "<script"), 0u);
  // Each picture once, however many rows show it.
  EXPECT_EQ(Count(page, "data:image/svg+xml;base64,"), 3u);
  // The picture sits in a style rule and the rows refer to it by class: one rule here, two rows
  // using it in the next check.
  EXPECT_EQ(Count(page, ".a-k3{"), 1u);
  EXPECT_EQ(Count(page, "a a-k3\""), 2u);
}

TEST(RankingPageTest, ThePeriodShownIsTheCurrentTabAndThePageFitsAPhone) {
  // The first pair names its type because the loop's list takes its element type from it; the bare
  // braces after it could not give one.
  for (const auto& [tag, label] : {std::pair{"d", "DZIEŃ"}, {"w", "TYDZIEŃ"}, {"m", "MIESIĄC"}}) {
    const std::string page = server::RankingPageHtml(tag, {});
    EXPECT_NE(page.find(std::string("<a href=\"/ranking?time=") + tag + "\" aria-current=\"page\">" + label + "</a>"), std::string::npos)
        << tag;
    // Together with the check above, this means the other two tabs are not marked; the current tab
    // stays a link like them, so three links are counted.
    EXPECT_EQ(Count(page, "aria-current=\"page\""), 1u) << tag;
    EXPECT_EQ(Count(page, "<a href=\"/ranking?time="), 3u) << tag;
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
    // The doctype must be the very first bytes, or browsers fall back to quirks mode; the charset
    // comes before any Polish text is parsed.
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"utf-8\">"));
  }
}

TEST(RankingPageTest, AnEmptyRankingSaysSoInPolish) {
  const std::string page = server::RankingPageHtml("w", {});
  EXPECT_NE(page.find("<p class=\"e\">Brak wyników. W tym okresie nikt jeszcze nie zdobył punktów.</p>"), std::string::npos);
  EXPECT_EQ(Count(page, "<ol>"), 0u);
  // Pictures are written only for avatars that rows use, so with no rows there is not even the
  // guest's.
  EXPECT_EQ(Count(page, "data:"), 0u);
}

TEST(RankingPageTest, AFullRankingOfEveryAvatarStaysSmall) {
  std::vector<RankingEntry> entries;
  // Twelve rows go through every pair of gender and number 0 to 5: i = 7 gives k and 7 / 2 % 6 =
  // 3, i = 12 gives m and 0. Ten pairs have pictures of their own and the two with 0 share the
  // guest's, hence the 11 below.
  for (int i = 0; i < 100; ++i)
    entries.push_back({std::string(32, 'W'), 1'000'000 - i * 100, i % 2 ? "k" : "m", std::to_string(i / 2 % 6)});  // 0: the guest's
  const std::string page = server::RankingPageHtml("m", entries);
  EXPECT_EQ(Count(page, "data:image/svg+xml;base64,"), 11u);
  EXPECT_LT(page.size(), 96u * 1024) << page.size();
}

// ---------------------------------------------------------------------------------------------
// Through the service over TLS

class RankingPageServiceTest : public testing::Test {
 protected:
  // The ASSERT returns from this helper only: the calling test is marked failed but runs on.
  void Submit(const server_testing::Game& game) {
    ASSERT_EQ(server_testing::PostForm(*client, server_testing::saveScore, server_testing::SignedScoreForm(game)),
              (Answer{200, R"({"msg":"ok"})"}));
  }

  // Must stay above client, which is made from it: members are built in this order and destroyed
  // in reverse, so the client goes before its server.
  server_testing::InProcessServer server{static_cast<double>(pageTime)};
  std::unique_ptr<httplib::SSLClient> client = server.NewClient();
};

TEST_F(RankingPageServiceTest, TheRootIsTheDaysPageThatRunsAndLoadsNothing) {
  Submit({.id = "1", .score = 6000, .start = pageTime - 900, .end = pageTime, .username = "Łucja & <b>"});
  const auto result = client->Get("/");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
  // Compared whole, so any loosening fails. It blocks everything by default and lets in just what
  // the page uses: inline styles and the avatars' data: pictures.
  EXPECT_EQ(result->get_header_value("Content-Security-Policy"),
            "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
  EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_NE(result->body.find("<span class=\"n\">Łucja &amp; &lt;b&gt;</span><span class=\"s\">6" + nbsp + "000</span>"),
            std::string::npos);
  EXPECT_NE(result->body.find("aria-current=\"page\">DZIEŃ"), std::string::npos);
}

TEST_F(RankingPageServiceTest, EveryPeriodHasItsPageAndABadQueryIsA400InJson) {
  // Ended at 13:00 on Wednesday the 23rd: outside the day of the clock, but in the same week and
  // month. That tells the day's page from the other two.
  Submit({.id = "1", .score = 700, .start = pageTime - 900 - 24 * 3600, .end = pageTime - 24 * 3600, .username = "Wczoraj"});
  // A null field marks a page; otherwise it is the parameter the refusal must name. A repeated
  // time is refused rather than one of the two chosen, and an unknown parameter is refused even on
  // the root.
  const struct {
    const char* target;
    int status;
    bool shown;  // yesterday's game on the page
    const char* field;
  } cases[] = {
      {"/ranking?time=d", 200, false, nullptr}, {"/ranking?time=w", 200, true, nullptr},  {"/ranking?time=m", 200, true, nullptr},
      {"/ranking", 200, false, nullptr},        {"/ranking?time=x", 400, false, "time"},  {"/ranking?time=d&time=w", 400, false, "time"},
      {"/?system=a", 400, false, "system"},    {"/ranking?time=%ZZ", 400, false, "time"},
  };
  for (const auto& c : cases) {
    auto fresh = server.NewClient();  // a refusal ends its connection
    const auto result = fresh->Get(c.target);
    ASSERT_TRUE(result) << c.target;
    EXPECT_EQ(result->status, c.status) << c.target;
    if (c.field) {
      EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8") << c.target;
      // Compared as parsed JSON, so the order of the keys does not matter.
      EXPECT_EQ(platform::Json::parse(result->body), (platform::Json{{"msg", "bad_request"}, {"field", c.field}})) << c.target;
    } else {
      EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8") << c.target;
      EXPECT_EQ(result->body.find("Wczoraj") != std::string::npos, c.shown) << c.target;
    }
  }
  for (const std::string path : {"/ranking/", "/ranking.php", "/rankingx"})
    EXPECT_EQ(server_testing::Get(*server.NewClient(), path).first, 404) << path;
}

TEST_F(RankingPageServiceTest, ThePageCountsInTheAddresssRateWithTheAppsRequests) {
  // The 30 reads of top all pass and leave 10 for the page, so its last 10 requests get 429. A
  // game submitted first would use up one of the 40 and break the count.
  int served = 0;  // the clock stands still: the burst of 40 is all there is
  for (int i = 0; i < 30; ++i) served += server_testing::Get(*client, server_testing::top).first == 200;
  for (int i = 0; i < 20; ++i) {
    const auto result = client->Get("/");
    ASSERT_TRUE(result);
    if (result->status == 200) ++served;
    else EXPECT_EQ(result->status, 429);
  }
  EXPECT_EQ(served, 40);
  const auto lines = server.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "refused 127.0.0.1 page too_many_requests"), lines.end());
}

// Builds its own server because the limits are set at construction and the fixture's server has
// the default ones.
TEST(RankingPageKeptTest, AKeptPageIsStillSentAsHtml) {
  server::ServerLimits limits;
  limits.readRepliesKept = true;
  server_testing::InProcessServer server(static_cast<double>(pageTime), {}, limits);
  auto client = server.NewClient();
  // The first request is finished before the second starts, and the clock does not move between
  // them, so the reply kept from the first is still within its second.
  const auto first = client->Get("/"), again = client->Get("/");
  ASSERT_TRUE(first && again);
  EXPECT_EQ(again->body, first->body);
  // The type and headers must come with the kept reply too: under nosniff, a page sent with
  // another type would not be shown as HTML.
  EXPECT_EQ(again->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(again->get_header_value("X-Content-Type-Options"), "nosniff");
}

}  // namespace
