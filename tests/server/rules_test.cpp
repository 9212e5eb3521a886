// The rules as pure functions: names and the characters they may hold, the key that is blind to
// letter case and look-alike letters and the keys of stored names made again, every field of the
// three forms and the two queries, the judgement of a submission against the clock and the
// game's bounds, and the time window of a report of a question.
#include "server/Rules.h"

#include <gtest/gtest.h>

#include "ServerTesting.h"

namespace {

using server::BadField;
using server_testing::AsForm;
using server_testing::Fields;
using server_testing::Game;
using server_testing::Plus;
using server_testing::With;
using server_testing::Without;

// The fixed "now" handed to the judging functions below, in seconds. Starts, ends and report times
// in these tests are mostly written as offsets from it, so the edges of a time window can be hit
// to the second without reading a real clock.
constexpr std::int64_t judgingTime = 1'766'000'000;

// TidyName gives back the trimmed name, or nothing when the name is refused. Length is counted
// after trimming and in letters, not bytes: "  Al  " is six characters but only two letters and
// falls below the three that "Ala" has, while 32 letters pass and 33 do not.
TEST(RulesTest, NamesAreTrimmedAndBounded) {
  struct Case {
    std::string raw;
    std::optional<std::string> expected;
  };
  // Some literals are split in two, as "Al\x7F" "a", because a hex escape swallows all hex digits
  // after it: unsplit, \x7Fa would be read as one escape too large for a char. Keep the split when
  // adding rows whose next letter is a to f in either case.
  const Case cases[] = {
      {"Ala", "Ala"},
      {"  Ala Kot \u00A0", "Ala Kot"},  // blanks at both ends go, the inner ones stay
      {"Łóź", "Łóź"},                   // three letters in six bytes
      {std::string(32, 'x'), std::string(32, 'x')},
      {std::string(33, 'x'), std::nullopt},
      {"Al", std::nullopt},
      {"  Al  ", std::nullopt},
      {"      ", std::nullopt},
      {"", std::nullopt},
      {"A\tla", std::nullopt},
      {"Ala\n", std::nullopt},
      {"Al\x7F" "a", std::nullopt},
      {"Ala\xC2\x85", std::nullopt},  // U+0085, a C1 control
      {"Ala\xFF", std::nullopt},
      {"Ala\xC5", std::nullopt},  // a cut letter
      {"\xC0\xAF" "Ala", std::nullopt},  // an overlong '/'
      {"x'); DROP TABLE profiles; --", "x'); DROP TABLE profiles; --"},
  };
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
  for (const Case& c : cases) EXPECT_EQ(server::TidyName(c.raw), c.expected) << c.raw;
}

// What shows nothing, or turns the text around it, has no place in a name: with it one name
// could pass for another, or for none.
TEST(RulesTest, NamesHoldNoInvisibleOrTextTurningCharacters) {
  // Builds the rows at the upper bound. 32 times o and a combining accent is 64 code points in 96
  // bytes, yet it passes as 32 composed letters; one more pair makes 33 and is refused.
  const auto repeated = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  struct Case {
    // Names the row in a failure message, since the raw text itself may print as nothing or look
    // just like an ordinary name.
    const char* what;
    std::string raw;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"a zero-width space inside", "Ala\u200Bkot", std::nullopt},
      {"a zero-width space at the end", "Ala\u200B", std::nullopt},
      {"a zero-width joiner", "Al\u200Da", std::nullopt},
      {"a soft hyphen", "Ala\u00ADkot", std::nullopt},
      {"a word joiner", "Ala\u2060", std::nullopt},
      {"a byte order mark", "\uFEFFAla", std::nullopt},
      {"the braille blank", "Ala\u2800", std::nullopt},
      {"three braille blanks", "\u2800\u2800\u2800", std::nullopt},
      {"a Hangul filler", "Ala\u3164", std::nullopt},
      {"the Hangul choseong filler", "\u115FAla", std::nullopt},
      {"the halfwidth Hangul filler", "Ala\uFFA0", std::nullopt},
      {"a variation selector", "Ala\uFE0F", std::nullopt},
      {"a right-to-left override", "\u202Ealamakota", std::nullopt},
      {"a left-to-right embedding", "Ala\u202Akot", std::nullopt},
      {"a right-to-left isolate", "Ala\u2067kot\u2069", std::nullopt},
      {"a right-to-left mark", "Ala\u200F", std::nullopt},
      {"the Arabic letter mark", "Ala\u061C", std::nullopt},
      {"a line separator", "Ala\u2028kot", std::nullopt},
      {"a paragraph separator", "Ala\u2029kot", std::nullopt},
      {"a private-use character", "Ala\uE000", std::nullopt},
      {"an unassigned code point", "Ala\xCD\xB8", std::nullopt},  // U+0378
      {"a tag character", "Ala\U000E0041", std::nullopt},
      {"two letters and blanks between", "A \u3000 a", std::nullopt},
      {"two letters and an accent", "Ae\u0301", std::nullopt},
      {"o with an acute, composed", "J\u00F3zef", "J\u00F3zef"},
      {"o with an acute, as o and the accent: kept as sent", "Jo\u0301zef", "Jo\u0301zef"},
      {"32 letters with an accent each, counted composed", repeated("o\u0301", 32), repeated("o\u0301", 32)},
      {"33 of them", repeated("o\u0301", 33), std::nullopt},
      {"an ideographic space inside", "Ala\u3000Kot", "Ala\u3000Kot"},
      {"Cyrillic letters", "\u041C\u0430\u0440\u0435\u043A", "\u041C\u0430\u0440\u0435\u043A"},
      {"an emoji", "Ala \xF0\x9F\x98\x80", "Ala \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(server::TidyName(c.raw), c.expected) << c.what;
}

// Compares keys only with each other, not with a literal key, so the test fixes which names count
// as the same and leaves the form of the key open.
TEST(RulesTest, TheKeyIsBlindToLetterCaseAndLookAlikeLetters) {
  struct Case {
    const char* what;
    std::string a, b;
    // Rows with false guard against folding too much: a key that dropped strokes and accents would
    // pass the rows with true, yet would take "Ała" and "Ala" for one name.
    bool same;
  };
  const Case cases[] = {
      {"Polish capitals", "Łukasz", "łukasz", true},
      {"Polish letters in both cases", "ŻÓŁĆ gęś", "żółć GĘŚ", true},
      {"sharp s", "Straße", "STRASSE", true},
      {"o with an acute, composed and as o and the accent", "J\u00F3zef", "jo\u0301zef", true},
      {"one letter written two ways, in capitals", "Zoe\u0301", "ZO\u00C9", true},
      {"a Cyrillic a for a Latin one", "Marek", "M\u0430rek", true},
      {"Cyrillic capitals for Latin ones", "MAREK", "\u041C\u0410REK", true},
      {"a Greek omicron for an o", "Ola", "\u039Fla", true},
      {"a digit zero for an O", "B0B", "bob", true},
      {"a digit one for an l", "1ola", "lola", true},
      {"rn for m", "rnarek", "Marek", true},
      {"fullwidth letters", "\uFF21\uFF4C\uFF41", "Ala", true},
      {"a capital I in either case", "Ilona", "ilona", true},
      {"a capital I for a small l", "Ilona", "llona", true},
      {"so also a small i for a small l, which look alike as capitals and small letters", "Kasia", "Kasla", true},
      {"two names", "Ala", "Ola", false},
      {"an L with a stroke is not an L", "Łukasz", "Lukasz", false},
      {"nor an l", "Ała", "Ala", false},
      {"an o with an acute is not an o", "Józef", "Jozef", false},
  };
  for (const Case& c : cases) EXPECT_EQ(server::NameKey(c.a) == server::NameKey(c.b), c.same) << c.what;
}

// RekeyedNames returns one key for each name, in the order given. The first name with a key keeps
// it plain; later ones get a key made from the shared key and their own id.
TEST(RulesTest, StoredNamesGetTheirKeysAgainTheFirstKeepingAShared) {
  // Position decides, not the id: player 7 comes first and keeps the plain key, although 3 and 4
  // are smaller. Player 3, with a Cyrillic a, and player 4, in capitals, fold to the same key and
  // get colliding ones; "Ala" shares with nobody.
  const std::vector<server::StoredName> names = {{"7", "Marek"}, {"3", "M\u0430rek"}, {"9", "Ala"}, {"4", "MAREK"}};
  const std::string marek = server::NameKey("Marek");
  EXPECT_EQ(server::RekeyedNames(names), (std::vector<std::string>{marek, server::CollidingKey(marek, "3"), server::NameKey("Ala"),
                                                                   server::CollidingKey(marek, "4")}));
  // A profile with a colliding key still counts as holding the name, but only when that key was
  // made with the profile's own id. Id 3 matches the key made for 3; id 5 with the same key does
  // not.
  EXPECT_TRUE(server::HoldsName({"3", "M\u0430rek", server::CollidingKey(marek, "3"), "", "m", "1"}, marek));
  EXPECT_FALSE(server::HoldsName({"5", "Marek", server::CollidingKey(marek, "3"), "", "m", "1"}, marek));
  EXPECT_EQ(server::TidyName(server::CollidingKey(marek, "3")), std::nullopt) << "no name can take a colliding key";
}

// ReadRegistration returns either a Profile or a BadField naming the field at fault. "Exactly"
// cuts both ways: a missing field, a repeated one and an unknown one are refused just like a bad
// value.
TEST(RulesTest, ARegistrationIsReadFromExactlyItsSevenFields) {
  const Fields good = server_testing::RegistrationForm({.username = "  Łukasz ", .id = "170000000012"});
  const auto read = server::ReadRegistration(AsForm(good));
  // ASSERT, because std::get on the other alternative would throw and end the test with a less
  // telling message.
  ASSERT_TRUE(std::holds_alternative<server::Profile>(read));
  // The key is made from the trimmed name, and the fourth member stays empty because a
  // registration has no "name" field; sending one is refused below.
  EXPECT_EQ(std::get<server::Profile>(read), (server::Profile{"170000000012", "Łukasz", server::NameKey("Łukasz"), "", "k", "3"}));

  struct Case {
    Fields form;
    const char* field;
  };
  // A repeated field is refused even when both values agree, as avatar 3 sent twice. An unknown
  // field is reported under its own name, except when that name is not valid UTF-8: then the
  // answer is "form", so the raw bytes do not travel on as a field name.
  const Case cases[] = {
      {With(good, "lang", "en"), "lang"},          {With(good, "edit", "true"), "edit"},
      {With(good, "username", "ab"), "username"},  {With(good, "username", "a\x01" "bc"), "username"},
      {With(good, "gender", "K"), "gender"},       {With(good, "avatar", "6"), "avatar"},
      {With(good, "id", ""), "id"},                {With(good, "id", std::string(21, '1')), "id"},
      {With(good, "id", "12a"), "id"},             {With(good, "system", "i"), "system"},
      {Without(good, "gender"), "gender"},         {Plus(good, "avatar", "3"), "avatar"},
      {Plus(good, "name", "Ala"), "name"},         {Plus(good, "\xFF\xFE", "1"), "form"},
  };
  for (const Case& c : cases) {
    const auto refused = server::ReadRegistration(AsForm(c.form));
    ASSERT_TRUE(std::holds_alternative<BadField>(refused)) << c.field;
    EXPECT_EQ(std::get<BadField>(refused).field, c.field);
  }
}

TEST(RulesTest, ASubmissionIsReadFromExactlyItsElevenFields) {
  // A score of -300 is read without complaint: the reader checks only how a value is written.
  // Whether the score is plausible and the hash fits the values is left to JudgeSubmission, which
  // refuses a negative score as implausible_score.
  const Fields good = server_testing::SignedScoreForm({.id = "42", .score = -300, .start = judgingTime - 600, .end = judgingTime});
  const auto read = server::ReadScoreForm(AsForm(good));
  ASSERT_TRUE(std::holds_alternative<server::ScoreForm>(read));
  const auto& form = std::get<server::ScoreForm>(read);
  EXPECT_EQ(form.signedValues.score, -300);
  EXPECT_EQ(form.signedValues.start, judgingTime - 600);
  EXPECT_EQ(form.profile, (server::Profile{"42", "Ala", server::NameKey("Ala"), "Alicja", "k", "3"}));

  struct Case {
    Fields form;
    const char* field;
  };
  // Numbers must be in their one plain decimal spelling, so "+100", "0100", "-0", "1e3" and " 100"
  // are all refused. 2147483648 is one more than a signed 32-bit integer holds, and the twenty
  // nines do not fit 64 bits. A hash is 32 lowercase hex digits: 31 of them, capitals or a g fail.
  const Case cases[] = {
      {With(good, "lang", ""), "lang"},
      {With(good, "gender", "x"), "gender"},
      {With(good, "avatar", "0"), "avatar"},
      {With(good, "avatar", "12"), "avatar"},
      {With(good, "name", "Al"), "name"},
      {With(good, "name", std::string(33, 'n')), "name"},
      {With(good, "username", "Al\xE2\x80"), "username"},
      {With(good, "system", "A"), "system"},
      {With(good, "score", ""), "score"},
      {With(good, "score", "12a"), "score"},
      {With(good, "score", "+100"), "score"},
      {With(good, "score", "0100"), "score"},
      {With(good, "score", "-0"), "score"},
      {With(good, "score", "1e3"), "score"},
      {With(good, "score", " 100"), "score"},
      {With(good, "score", "2147483648"), "score"},
      {With(good, "id", "-1"), "id"},
      {With(good, "hash", std::string(31, 'a')), "hash"},
      {With(good, "hash", std::string(32, 'A')), "hash"},
      {With(good, "hash", std::string(32, 'g')), "hash"},
      {With(good, "s", "soon"), "s"},
      {With(good, "s", "99999999999999999999"), "s"},
      {With(good, "e", ""), "e"},
      {Without(good, "hash"), "hash"},
      {Plus(good, "score", "100"), "score"},
      {Plus(good, "admin", "1"), "admin"},
  };
  for (const Case& c : cases) {
    const auto refused = server::ReadScoreForm(AsForm(c.form));
    ASSERT_TRUE(std::holds_alternative<BadField>(refused)) << c.field;
    EXPECT_EQ(std::get<BadField>(refused).field, c.field);
  }
}

TEST(RulesTest, AReportOfAQuestionIsReadFromExactlyItsEightFields) {
  // Values at the edges that still pass: question 999999999 is the last before the refused
  // 1000000000, and bank 1 the first after the refused 0. A time of -5 is read too, since the time
  // window is checked separately by JudgeReportTime.
  const Fields good = server_testing::ReportForm(
      {.id = "170000000012", .kind = "final", .question = "999999999", .bank = "1", .reason = "wrong_answer", .time = -5});
  const auto read = server::ReadQuestionReport(AsForm(good));
  ASSERT_TRUE(std::holds_alternative<protocol::QuestionReport>(read));
  const auto& report = std::get<protocol::QuestionReport>(read);
  EXPECT_EQ(report.id, "170000000012");
  EXPECT_EQ(report.kind, protocol::QuestionKind::Final);
  EXPECT_EQ(report.question, 999'999'999);
  EXPECT_EQ(report.bankVersion, 1);
  EXPECT_EQ(report.reason, protocol::ReportReason::WrongAnswer);
  EXPECT_EQ(report.time, -5);
  // Every kind and reason by its name, as the app's own form writes them.
  for (const auto kind : {protocol::QuestionKind::Board, protocol::QuestionKind::Final})
    for (const auto reason : {protocol::ReportReason::WrongAnswer, protocol::ReportReason::Unclear, protocol::ReportReason::Typo,
                              protocol::ReportReason::Other}) {
      // A round trip through the app's own form writer, for two kinds by four reasons, so writer
      // and reader cannot drift apart on a name. A new kind or reason has to be added to the loops
      // above by hand.
      const protocol::QuestionReport sent{kind, 42, 3, reason, "7", judgingTime};
      const auto back = server::ReadQuestionReport(AsForm(protocol::ReportQuestionForm(sent)));
      ASSERT_TRUE(std::holds_alternative<protocol::QuestionReport>(back)) << protocol::NameOf(kind) << protocol::NameOf(reason);
      EXPECT_EQ(std::get<protocol::QuestionReport>(back).kind, kind);
      EXPECT_EQ(std::get<protocol::QuestionReport>(back).reason, reason);
    }

  struct Case {
    Fields form;
    const char* field;
  };
  // Names of kinds and reasons match to the letter, so "Board" and "TYPO" are refused. There is no
  // field for free text: "comment" is turned down as unknown, whatever it holds.
  const Case cases[] = {
      {With(good, "lang", "en"), "lang"},
      {With(good, "system", "i"), "system"},
      {With(good, "id", ""), "id"},
      {With(good, "id", std::string(21, '1')), "id"},
      {With(good, "id", "12a"), "id"},
      {With(good, "kind", "Board"), "kind"},
      {With(good, "kind", ""), "kind"},
      {With(good, "question", ""), "question"},
      {With(good, "question", "0"), "question"},
      {With(good, "question", "-1"), "question"},
      {With(good, "question", "+1"), "question"},
      {With(good, "question", "017"), "question"},
      {With(good, "question", "1000000000"), "question"},
      {With(good, "question", "1.5"), "question"},
      {With(good, "bank", "0"), "bank"},
      {With(good, "bank", "03"), "bank"},
      {With(good, "bank", "1234567890"), "bank"},
      {With(good, "bank", " 3"), "bank"},
      {With(good, "reason", "wrong answer"), "reason"},
      {With(good, "reason", "TYPO"), "reason"},
      {With(good, "t", ""), "t"},
      {With(good, "t", "01"), "t"},
      {With(good, "t", "1e9"), "t"},
      {With(good, "t", "99999999999999999999"), "t"},
      {Without(good, "lang"), "lang"},
      {Without(good, "t"), "t"},
      {Plus(good, "reason", "typo"), "reason"},
      {Plus(good, "kind", "board"), "kind"},
      {Plus(good, "comment", "zła odpowiedź"), "comment"},
      {Plus(good, "\xFF\xFE", "1"), "form"},
  };
  for (const Case& c : cases) {
    const auto refused = server::ReadQuestionReport(AsForm(c.form));
    ASSERT_TRUE(std::holds_alternative<BadField>(refused)) << c.field;
    EXPECT_EQ(std::get<BadField>(refused).field, c.field);
  }
}

TEST(RulesTest, AReportsTimeIsAtMostFiveMinutesAheadAndThirtyDaysBehind) {
  struct Case {
    // Seconds from the judging time to the report's own time: positive is ahead of the service's
    // clock, negative behind it.
    std::int64_t fromNow;
    std::optional<std::string> expected;
  };
  // Both edges belong to the window. Thirty days are 2592000 seconds, so a report timed 1763408000
  // is accepted and one a second older is bad_time. The last row puts the report at time 0.
  const Case cases[] = {
      {0, std::nullopt},
      {server::clockToleranceSeconds, std::nullopt},
      {server::clockToleranceSeconds + 1, "bad_time"},
      {-server::lateReportSeconds, std::nullopt},
      {-server::lateReportSeconds - 1, "bad_time"},
      {-judgingTime, "bad_time"},
  };
  for (const Case& c : cases) {
    const protocol::QuestionReport report{protocol::QuestionKind::Board, 1, 1, protocol::ReportReason::Typo, "1",
                                          judgingTime + c.fromNow};
    // No value means accepted. Too early and too late share the one word bad_time, unlike a
    // submission, which is told "stale" or "future".
    EXPECT_EQ(server::JudgeReportTime(report, judgingTime), c.expected) << c.fromNow;
  }
  // The rows above are relative to this constant and would pass whatever its value, so its length
  // is pinned here.
  EXPECT_EQ(server::lateReportSeconds, 30 * 24 * 60 * 60);
}

TEST(RulesTest, QueriesCarryThePlatformAndForARankingItsPeriod) {
  // ReadTopQuery has nothing to hand back but a fault, so an empty result is the good one;
  // ReadRankingQuery below returns the period's tag or a BadField instead.
  EXPECT_EQ(server::ReadTopQuery(AsForm({{"system", "a"}})), std::nullopt);
  // In turn: no platform, another platform, the platform given twice, and an unknown field, which
  // is refused even with an empty value.
  for (const Fields& bad : {Fields{}, Fields{{"system", "i"}}, Fields{{"system", "a"}, {"system", "a"}}, Fields{{"system", "a"}, {"x", ""}}})
    EXPECT_TRUE(server::ReadTopQuery(AsForm(bad)).has_value());

  const auto tag = server::ReadRankingQuery(AsForm({{"system", "a"}, {"time", "w"}}));
  EXPECT_EQ(std::get<std::string>(tag), "w");
  EXPECT_EQ(std::get<BadField>(server::ReadRankingQuery(AsForm({{"system", "a"}}))).field, "time");
  // Each of the two periods is valid alone; giving both is refused rather than letting the first
  // or the last win.
  EXPECT_EQ(std::get<BadField>(server::ReadRankingQuery(AsForm({{"time", "d"}, {"time", "m"}, {"system", "a"}}))).field, "time");
}

TEST(RulesTest, ASubmissionIsJudgedOnItsSignatureTimesAndBounds) {
  // A game that passes all the checks: 600 seconds long, ended just now, whole hundreds. Most rows
  // below change one thing about it, so the expected word can only come from that change.
  const Game played{.score = 1200, .start = judgingTime - 600, .end = judgingTime};
  // Runs a form through the reader and then the judge, as two steps. The std::get throws if the
  // reader refuses the form, so rows here must be well formed and wrong only in what they say.
  auto judge = [](const Fields& fields, std::int32_t multiplier = protocol::builtInSignatureMultiplier) {
    return server::JudgeSubmission(std::get<server::ScoreForm>(server::ReadScoreForm(AsForm(fields))), judgingTime, multiplier);
  };
  // Signs the game after its values are set, so the hash fits them. Rows that wrap this in With
  // change a field afterwards and keep the old hash, which is what makes them bad_signature.
  auto signedGame = [](Game game) { return server_testing::SignedScoreForm(game); };
  // Works on a copy of the played game, so a change made for one row does not leak into the next.
  auto with = [&](auto change) {
    Game game = played;
    change(game);
    return game;
  };
  struct Case {
    const char* what;
    Fields form;
    std::optional<std::string> expected;
  };
  // Bounds are tested in pairs, the last value allowed and the first refused: 300 seconds ahead
  // passes, 301 is "future". Rows about lateness move start and end together to keep the length at
  // 600 seconds. The highest score plus 100 stays in whole hundreds, so only the upper bound can
  // refuse it. With a start of INT64_MIN, end minus start does not fit 64 bits, and the answer
  // must still be implausible_duration.
  const Case cases[] = {
      {"a real game", signedGame(played), std::nullopt},
      {"a zero score", signedGame(with([](Game& g) { g.score = 0; })), std::nullopt},
      {"the highest score", signedGame(with([](Game& g) { g.score = server::highestScore; })), std::nullopt},
      {"sent a week late", signedGame(with([](Game& g) { g.start -= server::lateSendingSeconds; g.end -= server::lateSendingSeconds; })),
       std::nullopt},
      {"a clock 5 minutes ahead", signedGame(with([](Game& g) { g.start += 300; g.end += 300; })), std::nullopt},
      {"the shortest game", signedGame(with([](Game& g) { g.start = g.end - server::shortestGameSeconds; })), std::nullopt},
      {"the longest game", signedGame(with([](Game& g) { g.start = g.end - server::longestGameSeconds; })), std::nullopt},
      {"signed without the multiplier", signedGame(with([](Game& g) { g.multiplier = 0; })), "bad_signature"},
      {"signed with another multiplier", signedGame(with([](Game& g) { g.multiplier = 1; })), "bad_signature"},
      {"a score changed after signing", With(signedGame(played), "score", "99900"), "bad_signature"},
      {"a name changed after signing", With(signedGame(played), "username", "Ola"), "bad_signature"},
      {"an end changed after signing", With(signedGame(played), "e", std::to_string(judgingTime - 1)), "bad_signature"},
      {"ends before it starts", signedGame(with([](Game& g) { g.start = g.end + 1; })), "ends_before_start"},
      {"sent over a week late",
       signedGame(with([](Game& g) { g.start -= server::lateSendingSeconds + 1; g.end -= server::lateSendingSeconds + 1; })), "stale"},
      {"from the future", signedGame(with([](Game& g) { g.start += 301; g.end += 301; })), "future"},
      {"too short", signedGame(with([](Game& g) { g.start = g.end - server::shortestGameSeconds + 1; })), "implausible_duration"},
      {"sent in the second it started", signedGame(with([](Game& g) { g.start = g.end; })), "implausible_duration"},
      {"too long", signedGame(with([](Game& g) { g.start = g.end - server::longestGameSeconds - 1; })), "implausible_duration"},
      {"started at the dawn of time", signedGame(with([](Game& g) { g.start = INT64_MIN; })), "implausible_duration"},
      {"a negative score", signedGame(with([](Game& g) { g.score = -100; })), "implausible_score"},
      {"not whole hundreds", signedGame(with([](Game& g) { g.score = 1250; })), "implausible_score"},
      {"above the highest", signedGame(with([](Game& g) { g.score = server::highestScore + 100; })), "implausible_score"},
  };
  for (const Case& c : cases) EXPECT_EQ(judge(c.form), c.expected) << c.what;

  // The multiplier is a parameter of the judgement, not a constant: a form signed with -77 passes
  // when judged with -77, whereas the row signed with 1 fails against the built-in one.
  const Game other = with([](Game& g) { g.multiplier = -77; });
  EXPECT_EQ(judge(signedGame(other), -77), std::nullopt) << "the service's own multiplier";
}

}  // namespace
