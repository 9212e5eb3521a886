// The five requests and the ranking page as calls, on a real SQLite file and a clock the test sets: registration and
// its conflicts, submissions accepted once and refused with nothing kept, unknown profiles,
// the periods as the clock moves and of games sent late, overlapping games, the new profiles
// of one address, the shape of every reply, bad input of every kind, and a store that fails or
// does not answer in time.
#include "server/ScoreService.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ServerTesting.h"
#include "server/Rules.h"

namespace {

using platform::Json;
using server_testing::Encode;
using server_testing::Fields;
using server_testing::Game;
using server_testing::Registration;

constexpr std::int64_t christmasEve = 1'798'113'600;  // Thursday 2026-12-24, 13:00 in Warsaw
constexpr std::int64_t day = 24 * 60 * 60;
const std::string player = "198.51.100.7";  // the client's address the calls come from

class ScoreServiceTest : public testing::Test {
 protected:
  explicit ScoreServiceTest(server::ServiceSettings settings = {}) : service(store, clock, std::move(settings)) {}

  server::Reply Register(const Registration& r, const std::string& address = player) {
    return service.SaveUser(Encode(server_testing::RegistrationForm(r)), address);
  }
  // A game that ended now and lasted ten minutes.
  server::Reply Submit(Game game, const std::string& address = player) {
    const auto now = static_cast<std::int64_t>(clock.Now());
    if (game.end == 0) game.end = now;
    if (game.start == 0) game.start = game.end - 600;
    return service.SaveScore(Encode(server_testing::SignedScoreForm(game)), address);
  }
  Json Ranking(const std::string& tag) { return service.Ranking("system=a&time=" + tag).body; }
  // username and score of each entry, in order.
  std::vector<std::pair<std::string, std::int64_t>> Standing(const std::string& tag) {
    std::vector<std::pair<std::string, std::int64_t>> standing;
    const Json ranking = Ranking(tag);
    for (const Json& entry : ranking["scores"]) standing.emplace_back(entry["username"], entry["score"]);
    return standing;
  }

  TempFolder folder;
  server_testing::SteppedClock clock{static_cast<double>(christmasEve)};
  server::SqliteStore store{folder.Path() / "scores.sqlite3"};
  server::ScoreService service;
};

const Json ok = {{"msg", "ok"}};
Json Msg(const char* msg) { return {{"msg", msg}}; }

TEST_F(ScoreServiceTest, ANameIsOneProfilesWhateverItsLetterCaseAndLookAlikeLetters) {
  struct Case {
    const char* what;
    Registration registration;
    Json expected;
  };
  const Case cases[] = {
      {"new", {.username = "Łukasz", .id = "100"}, ok},
      {"a retry after a lost reply", {.username = "Łukasz", .id = "100"}, ok},
      {"the name in other letters, another profile", {.username = "łUKASZ", .id = "101"}, Msg("user_exists")},
      {"the name with blanks around it", {.username = "  Łukasz ", .id = "102"}, Msg("user_exists")},
      {"the identifier under another name", {.username = "Marek", .id = "100"}, Msg("id_exists")},
      {"another player", {.username = "Marek", .id = "103"}, ok},
      {"his name with a Cyrillic a, another profile", {.username = "M\u0430rek", .id = "104"}, Msg("user_exists")},
  };
  for (const Case& c : cases) {
    const server::Reply reply = Register(c.registration);
    EXPECT_EQ(reply.status, 200) << c.what;
    EXPECT_EQ(reply.body, c.expected) << c.what;
  }
  EXPECT_EQ(store.FindProfile("100")->username, "Łukasz");
  EXPECT_EQ(store.FindProfile("101"), std::nullopt);
}

TEST_F(ScoreServiceTest, AValidSubmissionIsAcceptedOnce) {
  ASSERT_EQ(Register({.username = "Ala", .id = "7"}).body, ok);
  const Game game{.id = "7", .score = 1200};
  EXPECT_EQ(Submit(game).body, ok);
  const server::Reply again = Submit(game);
  EXPECT_EQ(again.body, Msg("replay"));
  EXPECT_EQ(again.refusal, "replay");
  Game sameStart = game;
  sameStart.score = 5000;
  sameStart.start = static_cast<std::int64_t>(clock.Now()) - 600;  // the first game's start
  sameStart.end = sameStart.start + 599;
  EXPECT_EQ(Submit(sameStart).body, Msg("replay"));
  EXPECT_EQ(Standing("d"), (std::vector<std::pair<std::string, std::int64_t>>{{"Ala", 1200}}));
}

TEST_F(ScoreServiceTest, RefusedSubmissionsLeaveNothing) {
  const auto now = static_cast<std::int64_t>(clock.Now());
  struct Case {
    const char* what;
    Game game;
    const char* reason;
  };
  const Case cases[] = {
      {"forged: signed without the shared multiplier", {.multiplier = 0}, "bad_signature"},
      {"sent over a week late", {.start = now - 7 * day - 601, .end = now - 7 * day - 1}, "stale"},
      {"from the future", {.start = now, .end = now + 600}, "future"},
      {"implausibly short", {.start = now - 10, .end = now}, "implausible_duration"},
      {"an implausible score", {.score = 100'000'000}, "implausible_score"},
  };
  for (const Case& c : cases) {
    const server::Reply reply = Submit(c.game);
    EXPECT_EQ(reply.status, 200) << c.what;
    EXPECT_EQ(reply.body, Msg(c.reason)) << c.what;
    EXPECT_EQ(reply.refusal, c.reason) << c.what;
  }
  EXPECT_EQ(Ranking("d"), (Json{{"msg", "error_no_score"}, {"scores", Json::array()}}));
  EXPECT_EQ(store.FindProfile("1"), std::nullopt);  // nor was the unknown profile registered
}

TEST_F(ScoreServiceTest, AnUnknownProfileIsRegisteredFromItsSubmission) {
  EXPECT_EQ(Submit({.id = "5", .score = 800, .username = "Nowy", .name = "Nowy Gracz", .gender = "m", .avatar = "2"}).body, ok);
  EXPECT_EQ(store.FindProfile("5"), (server::Profile{"5", "Nowy", server::NameKey("Nowy"), "Nowy Gracz", "m", "2"}));
  EXPECT_EQ(Register({.username = "NOWY", .id = "6"}).body, Msg("user_exists"));

  // Unknown, but its name is another's: refused, nothing kept.
  EXPECT_EQ(Submit({.id = "8", .score = 900, .username = "nowy"}).body, Msg("user_exists"));
  // Known, but under another name than its own.
  ASSERT_EQ(Register({.username = "Ala", .id = "9"}).body, ok);
  EXPECT_EQ(Submit({.id = "9", .score = 900, .username = "Ola"}).body, Msg("profile_mismatch"));
  EXPECT_EQ(Standing("d"), (std::vector<std::pair<std::string, std::int64_t>>{{"Nowy", 800}}));
}

TEST_F(ScoreServiceTest, EntriesCarryWhatTheScreensShow) {
  ASSERT_EQ(Submit({.id = "1", .score = 300, .username = "Ala", .gender = "k", .avatar = "4"}).body, ok);
  ASSERT_EQ(Submit({.id = "2", .score = 900, .username = "Ola \"ó\" <&>", .gender = "m", .avatar = "1"}).body, ok);
  const server::Reply top = service.Top("system=a");
  EXPECT_EQ(top.status, 200);
  EXPECT_EQ(top.body, (Json{{"msg", "ok"},
                            {"scores",
                             {{{"username", "Ola \"ó\" <&>"}, {"score", 900}, {"gender", "m"}, {"avatar", "1"}, {"rank", 1}},
                              {{"username", "Ala"}, {"score", 300}, {"gender", "k"}, {"avatar", "4"}, {"rank", 2}}}}}));
  EXPECT_TRUE(top.body["scores"][0]["score"].is_number());
  EXPECT_TRUE(top.body["scores"][0]["avatar"].is_string());
}

TEST_F(ScoreServiceTest, PeriodsFollowTheClockInTheServicesZone) {
  ASSERT_EQ(Submit({.id = "1", .score = 500, .username = "Ala"}).body, ok);
  clock.Advance(day);  // Friday: another day, the same week and month
  ASSERT_EQ(Submit({.id = "2", .score = 300, .username = "Ola"}).body, ok);
  ASSERT_EQ(Submit({.id = "1", .score = 100, .username = "Ala"}).body, ok);

  using Standing_ = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_EQ(Standing("d"), (Standing_{{"Ola", 300}, {"Ala", 100}}));
  EXPECT_EQ(Standing("w"), (Standing_{{"Ala", 600}, {"Ola", 300}}));
  EXPECT_EQ(Standing("m"), (Standing_{{"Ala", 600}, {"Ola", 300}}));

  clock.Advance(3 * day);  // Monday 2026-12-28: a new week, still December
  EXPECT_EQ(Ranking("d")["msg"], "error_no_score");
  EXPECT_EQ(Ranking("w")["msg"], "error_no_score");
  EXPECT_EQ(Standing("m"), (Standing_{{"Ala", 600}, {"Ola", 300}}));
  clock.Advance(4 * day);  // 2027-01-01
  EXPECT_EQ(Ranking("m"), (Json{{"msg", "error_no_score"}, {"scores", Json::array()}}));
  EXPECT_EQ(service.Top("system=a").body["msg"], "error_no_score");
}

TEST_F(ScoreServiceTest, ThePageShowsTheDayUnlessAnotherPeriodIsAsked) {
  ASSERT_EQ(Submit({.id = "1", .score = 500, .end = christmasEve - day, .username = "Wczoraj"}).body, ok);  // Wednesday
  ASSERT_EQ(Submit({.id = "2", .score = 300, .username = "Dzisiaj"}).body, ok);
  const server::Reply today = service.RankingPage(""), week = service.RankingPage("time=w");
  ASSERT_EQ(today.status, 200);
  ASSERT_TRUE(today.page && week.page);
  EXPECT_NE(today.page->find("Dzisiaj"), std::string::npos);
  EXPECT_EQ(today.page->find("Wczoraj"), std::string::npos);
  EXPECT_LT(week.page->find("Wczoraj"), week.page->find("Dzisiaj"));  // best first
  EXPECT_EQ(*service.RankingPage("time=d").page, *today.page);
}

TEST_F(ScoreServiceTest, TopIsTheDaysFirstThree) {
  for (int player = 1; player <= 5; ++player)
    ASSERT_EQ(Submit({.id = std::to_string(player), .score = 100 * player, .username = "Gracz" + std::to_string(player)}).body, ok);
  std::vector<std::string> names;
  const Json top = service.Top("system=a").body;
  for (const Json& entry : top["scores"]) names.push_back(entry["username"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Gracz5", "Gracz4", "Gracz3"}));
}

TEST_F(ScoreServiceTest, BadInputIsA400NamingTheFieldWithNothingKept) {
  const Fields registration = server_testing::RegistrationForm({.username = "Ala", .id = "1"});
  const Fields score = server_testing::SignedScoreForm({.id = "2", .start = christmasEve - 600, .end = christmasEve});
  enum Endpoint { SaveUser, SaveScore, Top, Ranking, Page };
  struct Case {
    const char* what;
    Endpoint endpoint;
    std::string body;
    const char* field;
  };
  const Case cases[] = {
      {"saveUser, no body", SaveUser, "", "lang"},
      {"saveUser, a broken escape", SaveUser, Encode(registration) + "&username=%G1", "username"},
      {"saveUser, a name of bytes that are not UTF-8", SaveUser,
       Encode(server_testing::With(registration, "username", "\xC3\x28\xA0\xA1")), "username"},
      {"saveUser, a name with a newline", SaveUser,
       Encode(server_testing::With(registration, "username", "Ala\nMa")), "username"},
      {"saveUser, a name with a zero-width space", SaveUser,
       Encode(server_testing::With(registration, "username", "Ala\u200Bkot")), "username"},
      {"saveUser, repeated", SaveUser, Encode(registration) + "&id=2", "id"},
      {"saveScore, a registration's form", SaveScore, Encode(registration), "edit"},
      {"saveScore, garbage", SaveScore, "\x01\x02\x03=\xFF", "form"},
      {"saveScore, a score out of range", SaveScore,
       Encode(server_testing::With(score, "score", "99999999999")), "score"},
      {"saveScore, JSON for a form", SaveScore, R"({"msg":"ok"})", R"({"msg":"ok"})"},
      {"top, no platform", Top, "", "system"},
      {"ranking, an unknown period", Ranking, "system=a&time=y", "time"},
      {"ranking, a period twice", Ranking, "system=a&time=d&time=w", "time"},
      {"page, an unknown period", Page, "time=y", "time"},
      {"page, the JSON request's query", Page, "system=a&time=d", "system"},
      {"page, a period twice", Page, "time=d&time=w", "time"},
  };
  const auto call = [&](Endpoint endpoint, const std::string& body) {
    switch (endpoint) {
      case SaveUser: return service.SaveUser(body, player);
      case SaveScore: return service.SaveScore(body, player);
      case Top: return service.Top(body);
      case Ranking: return service.Ranking(body);
      case Page: return service.RankingPage(body);
    }
    return server::Reply{};
  };
  for (const Case& c : cases) {
    const server::Reply reply = call(c.endpoint, c.body);
    EXPECT_EQ(reply.status, 400) << c.what;
    EXPECT_EQ(reply.body, (Json{{"msg", "bad_request"}, {"field", c.field}})) << c.what;
    EXPECT_EQ(reply.refusal, std::string("bad_request ") + c.field) << c.what;
    EXPECT_FALSE(reply.page) << c.what;
  }
  EXPECT_EQ(store.FindProfile("1"), std::nullopt);
  EXPECT_EQ(store.FindProfile("2"), std::nullopt);
}

TEST_F(ScoreServiceTest, AGameSentLateCountsInThePeriodsOfItsEnd) {
  const auto now = static_cast<std::int64_t>(clock.Now());
  ASSERT_EQ(Submit({.id = "1", .score = 500, .end = now - day, .username = "Ala"}).body, ok);      // won yesterday
  ASSERT_EQ(Submit({.id = "2", .score = 300, .end = now - 6 * day, .username = "Ola"}).body, ok);  // last Friday
  ASSERT_EQ(Submit({.id = "3", .score = 100, .username = "Ela"}).body, ok);

  using Standing_ = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_EQ(Standing("d"), (Standing_{{"Ela", 100}}));
  EXPECT_EQ(Standing("w"), (Standing_{{"Ala", 500}, {"Ela", 100}}));
  EXPECT_EQ(Standing("m"), (Standing_{{"Ala", 500}, {"Ola", 300}, {"Ela", 100}}));
  EXPECT_EQ(store.Ranking("d2026-12-23", 10), (std::vector<server::RankingEntry>{{"Ala", 500, "k", "3"}}));
}

TEST_F(ScoreServiceTest, OnePlayerPlaysOneGameAtATime) {
  const auto now = static_cast<std::int64_t>(clock.Now());
  ASSERT_EQ(Submit({.id = "7", .score = 1200, .username = "Ala"}).body, ok);  // the last ten minutes
  const server::Reply during = Submit({.id = "7", .score = 800, .start = now - 900, .end = now - 300, .username = "Ala"});
  EXPECT_EQ(during.body, Msg("overlap"));
  EXPECT_EQ(during.refusal, "overlap");
  EXPECT_EQ(Submit({.id = "7", .score = 800, .start = now - 1200, .end = now - 600, .username = "Ala"}).body, ok);  // the one before
  EXPECT_EQ(Submit({.id = "8", .score = 100, .username = "Ola"}).body, ok);  // another player's at the same time
  EXPECT_EQ(Standing("d"), (std::vector<std::pair<std::string, std::int64_t>>{{"Ala", 2000}, {"Ola", 100}}));
}

TEST_F(ScoreServiceTest, OneAddressMakesAtMostThirtyNewProfilesAnHour) {
  for (int i = 0; i < 29; ++i) ASSERT_EQ(Register({.username = "Gracz" + std::to_string(i), .id = std::to_string(100 + i)}).body, ok);
  EXPECT_EQ(Register({.username = "Gracz1", .id = "999"}).body, Msg("user_exists")) << "a name taken makes no profile";
  EXPECT_EQ(Register({.username = "Gracz0", .id = "100"}).body, ok) << "nor does a retry";
  ASSERT_EQ(Submit({.id = "200", .username = "Nowy"}).body, ok) << "the 30th, by its first submission";
  EXPECT_EQ(Submit({.id = "100", .username = "Gracz0"}).body, ok) << "a known profile's game makes none";

  const server::Reply refused = Register({.username = "Gracz30", .id = "130"});
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body, Msg("too_many_profiles"));
  EXPECT_EQ(refused.refusal, "too_many_profiles");
  EXPECT_EQ(Submit({.id = "201", .username = "Inny"}).status, 429);
  EXPECT_EQ(store.FindProfile("201"), std::nullopt);
  EXPECT_EQ(Register({.username = "Gracz30", .id = "130"}, "203.0.113.9").body, ok) << "another address";

  clock.Advance(60 * 60);
  EXPECT_EQ(Register({.username = "Gracz31", .id = "131"}).body, ok) << "an hour later";
}

TEST_F(ScoreServiceTest, AStoreThatFailsIsA500AndOneThatDoesNotAnswerInTimeA503) {
  const auto execute = [](const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  };
  execute(folder.Path() / "scores.sqlite3", "DROP TABLE period_totals; DROP TABLE question_reports");
  ASSERT_EQ(Register({.username = "Ola", .id = "2"}).body, ok);
  for (const server::Reply& reply : {Submit({.id = "1"}), service.Top("system=a"),
                                     service.ReportQuestion(Encode(server_testing::ReportForm({.id = "2", .time = christmasEve})))}) {
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, Msg("error"));
    EXPECT_EQ(reply.refusal, "store_error");
  }

  server::SqliteStore slow(folder.Path() / "slow.sqlite3", std::chrono::milliseconds(300));
  server::ScoreService onSlow(slow, clock, {});
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open((folder.Path() / "slow.sqlite3").c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);  // another writer that does not end
  const server::Reply waited = onSlow.SaveUser(Encode(server_testing::RegistrationForm({.username = "Ala", .id = "1"})), player);
  EXPECT_EQ(waited.status, 503);
  EXPECT_EQ(waited.body, Msg("unavailable"));
  EXPECT_EQ(waited.refusal, "unavailable");
  const server::Reply report = onSlow.ReportQuestion(Encode(server_testing::ReportForm({.time = christmasEve})));
  EXPECT_EQ(report.status, 503);
  EXPECT_EQ(report.body, Msg("unavailable"));
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_EQ(onSlow.SaveUser(Encode(server_testing::RegistrationForm({.username = "Ala", .id = "1"})), player).body, ok);
}

class ServiceSettingsTest : public ScoreServiceTest {
 protected:
  ServiceSettingsTest() : ScoreServiceTest({.signatureMultiplier = 12'345, .timeZone = "UTC", .rankingSize = 2}) {}
};

TEST_F(ServiceSettingsTest, TheMultiplierZoneAndRankingSizeAreTheServices) {
  EXPECT_EQ(Submit({.id = "1", .username = "Ala"}).body, Msg("bad_signature"));  // the built-in multiplier
  for (int player = 1; player <= 3; ++player)
    ASSERT_EQ(Submit({.id = std::to_string(player), .score = 100 * player, .username = "Gracz" + std::to_string(player),
                      .multiplier = 12'345})
                  .body,
              ok);
  EXPECT_EQ(Ranking("d")["scores"].size(), 2u);
  // 23:30 UTC is still the same day in UTC (in Warsaw it would be the next).
  clock.Set(static_cast<double>(christmasEve + 10 * 60 * 60 + 30 * 60));
  EXPECT_EQ(Ranking("d")["msg"], "ok");
}

}  // namespace
