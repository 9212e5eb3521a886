// The app's three forms and two queries as the service reads them: every field, in its order,
// with the values the service expects.
#include "protocol/Forms.h"

#include <gtest/gtest.h>

#include "protocol/Endpoints.h"

namespace {

// Builds each form from fixed values and checks it twice: its names against the protocol's own
// field list, then its name and value pairs against a list written out here. A field added,
// dropped or moved therefore has to change in the form, the protocol's list and these expectations
// together. The remaining tests read enum names back and compare whole request targets.
std::vector<std::string> NamesOf(const platform::FormFields& form) {
  std::vector<std::string> names;
  for (const auto& [name, value] : form) names.push_back(name);
  return names;
}

// The array's size is deduced from the argument, and each view is copied into a string so that the
// result compares directly with what NamesOf returns.
template <std::size_t count>
std::vector<std::string> Listed(const std::array<std::string_view, count>& fields) {
  return {fields.begin(), fields.end()};
}

TEST(FormsTest, SaveUserFormCarriesTheRegistrationInTheFieldsOrder) {
  // The space, the ampersand and the non-ASCII letter are expected back unchanged, so the form
  // holds plain values, not percent-encoded ones.
  const platform::FormFields form = protocol::SaveUserForm({.username = "Ała & co", .gender = "k", .avatar = "3", .id = "17"});
  EXPECT_EQ(NamesOf(form), Listed(protocol::saveUserFields));
  const platform::FormFields expected{{"lang", "pl"}, {"edit", "false"}, {"username", "Ała & co"}, {"gender", "k"},
                                      {"avatar", "3"}, {"id", "17"},       {"system", "a"}};
  EXPECT_EQ(form, expected);
}

TEST(FormsTest, SaveScoreFormIsSignedOverItsOwnValues) {
  // The start and end lie 600 seconds apart, so with 769'231 the signature's check value is 600 *
  // 769'231 = 461'538'600.
  const protocol::SignedScore values{"m", "5", "Jan", "jan_k", 2400, "1700000000", 1'700'000'000, 1'700'000'600};
  const platform::FormFields form = protocol::SaveScoreForm(values, 769'231);
  EXPECT_EQ(NamesOf(form), Listed(protocol::saveScoreFields));
  const platform::FormFields expected{{"lang", "pl"},        {"gender", "m"},
                                      {"avatar", "5"},       {"name", "Jan"},
                                      {"username", "jan_k"}, {"system", "a"},
                                      {"score", "2400"},     {"id", "1700000000"},
                                      {"hash", protocol::ScoreSignature(values, 769'231)},
                                      {"s", "1700000000"},   {"e", "1700000600"}};
  EXPECT_EQ(form, expected);
  // Index 8 is the hash, counting from lang at 0; moving a field ahead of it would make this line
  // compare something else.
  EXPECT_NE(protocol::SaveScoreForm(values, 3)[8].second, form[8].second);  // another multiplier, another hash
}

TEST(FormsTest, ReportQuestionFormNamesTheQuestionTheReasonAndTheReporter) {
  const protocol::QuestionReport report{.kind = protocol::QuestionKind::Final, .question = 42, .bankVersion = 3,
                                        .reason = protocol::ReportReason::Typo, .id = "1700000000", .time = 1'700'000'900};
  const platform::FormFields form = protocol::ReportQuestionForm(report);
  EXPECT_EQ(NamesOf(form), Listed(protocol::reportQuestionFields));
  const platform::FormFields expected{{"lang", "pl"},     {"system", "a"}, {"id", "1700000000"}, {"kind", "final"},
                                      {"question", "42"}, {"bank", "3"},   {"reason", "typo"},   {"t", "1700000900"}};
  EXPECT_EQ(form, expected);
}

TEST(FormsTest, KindsAndReasonsReadBackFromTheirNamesOnly) {
  // The values are listed by hand, so a new reason is covered only once it is added here.
  for (const protocol::ReportReason reason : {protocol::ReportReason::WrongAnswer, protocol::ReportReason::Unclear,
                                              protocol::ReportReason::Typo, protocol::ReportReason::Other})
    EXPECT_EQ(protocol::ReportReasonNamed(protocol::NameOf(reason)), reason);
  for (const protocol::QuestionKind kind : {protocol::QuestionKind::Board, protocol::QuestionKind::Final})
    EXPECT_EQ(protocol::QuestionKindNamed(protocol::NameOf(kind)), kind);
  // Matching is exact: empty text, another case, a trailing blank and a question kind's name all
  // give no reason.
  for (const std::string_view odd : {"", "Typo", "typo ", "board"}) EXPECT_FALSE(protocol::ReportReasonNamed(odd));
  EXPECT_FALSE(protocol::QuestionKindNamed("Final"));
}

TEST(FormsTest, QueriesNameThePlatformAndThePeriod) {
  EXPECT_EQ(protocol::TopTarget(), "/zuchwal/API_TEST/top.php?system=a");
  EXPECT_EQ(protocol::RankingTarget("w"), "/zuchwal/API_TEST/ranking.php?system=a&time=w");
}

}  // namespace
