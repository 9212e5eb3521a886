// The rules of the score service.
//
//   Game bounds   the shortest game, the longest, the highest score, and why
//   Names         trimming, the characters refused and counted, the key, keys made again
//   Fields        one reader for every form and query: expected names, each once
//   Values        the patterns of gender, avatar, identifier, numbers, signature
//   Forms         the five readers
//   Judgement     signature in constant time, time window, bounds; a report's time window
#include "server/Rules.h"

#include <openssl/crypto.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <span>
#include <stdexcept>
#include <unordered_set>

#include "platform/Text.h"
#include "protocol/Endpoints.h"
#include "protocol/Forms.h"
#include "protocol/Names.h"

namespace server {

// ---------------------------------------------------------------------------------------------
// Game bounds
//
// Only a won final is submitted. A game has two stages of nine board questions; after each
// answer the board comes back 3 s later, and the final is decided when the user's answer is
// revealed, 4 s after its end press: no real game is shorter than 18 * 3 + 4 seconds.
const std::int64_t shortestGameSeconds = 18 * 3 + 4;
// The final's answer has no time limit (its time bar running out changes nothing), and ads or a
// phone put aside can stretch a game: a day is far beyond any game that was played through.
const std::int64_t longestGameSeconds = 24 * 60 * 60;
// The user starts with 200; the cells of a stage are worth 1, 2 and 3 times 100 (first stage)
// or 200 (second) in three categories, 1800 and 3600 in all; a wager cell, up to five a stage,
// at most doubles the user's score, and so does the final stake. Winning every cell and then
// doubling five times a stage and once in the final bounds every game from above:
// ((200 + 1800) * 2^5 + 3600) * 2^5 * 2.
const std::int32_t highestScore = ((200 + 1800) * 32 + 3600) * 32 * 2;
// Every change of the user's score is a whole number of hundreds, and a stake is at most the
// user's score, so the final leaves the user at 0 or more.
constexpr std::int32_t scoreStep = 100;

// ---------------------------------------------------------------------------------------------
// Names

namespace {

using protocol::longestName;
using protocol::shortestName;

// The code point at byte i (valid UTF-8), and the byte after it.
UChar32 CodePointAt(std::string_view text, std::size_t& i) {
  UChar32 c;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  std::int32_t at = static_cast<std::int32_t>(i);
  U8_NEXT(bytes, at, static_cast<std::int32_t>(text.size()), c);
  i = static_cast<std::size_t>(at);
  return c;
}

// Characters a name may not hold: those that show nothing or change how the text around them
// runs (controls, format characters such as zero-width spaces and the bidirectional controls,
// line and paragraph separators), private-use and unassigned ones, and those Unicode asks to be
// shown as nothing (the Hangul fillers, variation selectors) or that draw a blank (the braille
// blank), with which a name can look like another or like none.
bool IsRefused(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
      return true;
    default:
      break;
  }
  return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) ||
         c == 0x2800;
}

// A character that shows something of its own: not a blank, and not a mark on the one before.
bool IsVisible(UChar32 c) { return !u_isUWhiteSpace(c) && !(U_GET_GC_MASK(c) & U_GC_M_MASK); }

icu::UnicodeString Normalized(const icu::Normalizer2* (*instance)(UErrorCode&), const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = instance(status);
  icu::UnicodeString out = U_SUCCESS(status) ? normalizer->normalize(text, status) : icu::UnicodeString();
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU normalization: ") + u_errorName(status));
  return out;
}

}  // namespace

std::optional<std::string> TidyName(std::string_view raw) {
  if (!platform::IsValidUtf8(raw)) return std::nullopt;
  for (std::size_t i = 0; i < raw.size();)
    if (IsRefused(CodePointAt(raw, i))) return std::nullopt;
  std::string trimmed = protocol::TrimmedName(raw);
  // Counted as composed, as the app counts, so that a letter sent as a base and its accent
  // counts once, as the same letter sent whole does.
  const std::string composed = protocol::ComposedName(trimmed);
  std::size_t count = 0, visible = 0;
  for (std::size_t i = 0; i < composed.size(); ++count) visible += IsVisible(CodePointAt(composed, i)) ? 1 : 0;
  if (count < shortestName || count > longestName || visible < shortestName) return std::nullopt;
  return trimmed;
}

namespace {

// One checker per thread: a checker may not be used by two threads at once.
struct SpoofChecker {
  SpoofChecker() {
    UErrorCode status = U_ZERO_ERROR;
    checker = uspoof_open(&status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU spoof checker: ") + u_errorName(status));
  }
  ~SpoofChecker() { uspoof_close(checker); }
  SpoofChecker(const SpoofChecker&) = delete;
  SpoofChecker& operator=(const SpoofChecker&) = delete;

  USpoofChecker* checker = nullptr;
};

icu::UnicodeString Skeleton(const icu::UnicodeString& text) {
  thread_local SpoofChecker spoof;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(spoof.checker, 0, text, skeleton, &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU skeleton: ") + u_errorName(status));
  return skeleton;
}

}  // namespace

// Both letter case and look-alike letters are ignored, each where the other cannot see: some
// letters look alike only as capitals (Cyrillic "М" and Latin "M"; the "I" and a small "l"),
// others only as small letters ("rn" and "m"). So the name, composed, is put in capitals and
// reduced to its skeleton (ICU's confusables), then folded (letter case and the ways of
// writing one letter) and reduced again, and folded once more, as a skeleton may bring
// capitals back ("0" becomes "O"). Names that either way look alike share a key: "Mаrek" with
// a Cyrillic "а" and "MAREK", and also "Kasia" and "Kasla", since "KASIA" shows an "I" that
// looks like a small "l". A name is refused rather than mistaken for another.
std::string NameKey(std::string_view name) {
  const auto fold = icu::Normalizer2::getNFKCCasefoldInstance;
  icu::UnicodeString capitals = Normalized(icu::Normalizer2::getNFCInstance, icu::UnicodeString::fromUTF8(name));
  capitals.toUpper(icu::Locale::getRoot());
  std::string key;
  Normalized(fold, Skeleton(Normalized(fold, Skeleton(capitals)))).toUTF8String(key);
  return key;
}

std::string NameKeyScheme() {
  return std::string("upper skeleton nfkc-casefold skeleton nfkc-casefold, Unicode ") + U_UNICODE_VERSION;
}

std::vector<std::string> RekeyedNames(const std::vector<StoredName>& names) {
  std::vector<std::string> keys;
  std::unordered_set<std::string> taken;
  for (const StoredName& stored : names) {
    std::string key = NameKey(stored.username);
    keys.push_back(taken.insert(key).second ? key : CollidingKey(key, stored.id));
  }
  return keys;
}

// ---------------------------------------------------------------------------------------------
// Fields

namespace {

// A field's name as a refusal can show it: the name itself when it is a short, plain text.
std::string Shown(const std::string& name) {
  const bool plain = platform::IsValidUtf8(name) && !name.empty() && name.size() <= longestName &&
                     std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  return plain ? name : "form";
}

// The values of exactly the expected fields, in the order expected, or the first field that
// is unexpected or repeated, else the first missing one.
using Values = std::vector<std::string_view>;
std::variant<Values, BadField> Expect(const std::vector<FormField>& form, std::span<const std::string_view> names) {
  Values values(names.size());
  std::vector<bool> seen(names.size(), false);
  for (const FormField& field : form) {
    const auto at = std::find(names.begin(), names.end(), field.name);
    const std::size_t index = static_cast<std::size_t>(at - names.begin());
    if (at == names.end() || seen[index]) return BadField{Shown(field.name)};
    seen[index] = true;
    values[index] = field.value;
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!seen[i]) return BadField{std::string(names.begin()[i])};
  return values;
}

// ---------------------------------------------------------------------------------------------
// Values

bool IsGender(std::string_view v) { return v == "k" || v == "m"; }
bool IsAvatar(std::string_view v) { return v.size() == 1 && v[0] >= '1' && v[0] <= '5'; }
bool IsDigits(std::string_view v, std::size_t most) {
  return !v.empty() && v.size() <= most && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// A bank's numbering: 1 to 999999999, as the app writes it.
std::optional<int> BankNumber(std::string_view v) {
  if (!IsDigits(v, 9) || v[0] == '0') return std::nullopt;
  int value = 0;
  std::from_chars(v.data(), v.data() + v.size(), value);
  return value;
}
bool IsSignature(std::string_view v) {
  return v.size() == 32 && std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A decimal integer as the app writes it: an optional '-', no '+', no leading zeros, no "-0".
template <class Integer>
std::optional<Integer> Decimal(std::string_view v) {
  const std::string_view digits = v.substr(v.starts_with('-') ? 1 : 0);
  if (!IsDigits(digits, 20) || (digits.size() > 1 && digits[0] == '0') || v == "-0") return std::nullopt;
  Integer value{};
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (error != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Forms

std::variant<Profile, BadField> ReadRegistration(const std::vector<FormField>& form) {
  auto read = Expect(form, protocol::saveUserFields);
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  const Values& v = std::get<Values>(read);
  if (v[0] != protocol::language) return BadField{"lang"};
  if (v[1] != "false") return BadField{"edit"};
  const auto username = TidyName(v[2]);
  if (!username) return BadField{"username"};
  if (!IsGender(v[3])) return BadField{"gender"};
  if (!IsAvatar(v[4])) return BadField{"avatar"};
  if (!protocol::IsProfileId(v[5])) return BadField{"id"};
  if (v[6] != protocol::platformTag) return BadField{"system"};
  return Profile{std::string(v[5]), *username, NameKey(*username), "", std::string(v[3]), std::string(v[4])};
}

std::variant<ScoreForm, BadField> ReadScoreForm(const std::vector<FormField>& form) {
  auto read = Expect(form, protocol::saveScoreFields);
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  const Values& v = std::get<Values>(read);
  if (v[0] != protocol::language) return BadField{"lang"};
  if (!IsGender(v[1])) return BadField{"gender"};
  if (!IsAvatar(v[2])) return BadField{"avatar"};
  const auto name = TidyName(v[3]);
  if (!name) return BadField{"name"};
  const auto username = TidyName(v[4]);
  if (!username) return BadField{"username"};
  if (v[5] != protocol::platformTag) return BadField{"system"};
  const auto score = Decimal<std::int32_t>(v[6]);
  if (!score) return BadField{"score"};
  if (!protocol::IsProfileId(v[7])) return BadField{"id"};
  if (!IsSignature(v[8])) return BadField{"hash"};
  const auto start = Decimal<std::int64_t>(v[9]);
  if (!start) return BadField{"s"};
  const auto end = Decimal<std::int64_t>(v[10]);
  if (!end) return BadField{"e"};
  ScoreForm parsed;
  parsed.signedValues = {std::string(v[1]), std::string(v[2]), std::string(v[3]), std::string(v[4]), *score,
                         std::string(v[7]), *start, *end};
  parsed.hash = std::string(v[8]);
  parsed.profile = {std::string(v[7]), *username, NameKey(*username), *name, std::string(v[1]), std::string(v[2])};
  return parsed;
}

std::variant<protocol::QuestionReport, BadField> ReadQuestionReport(const std::vector<FormField>& form) {
  auto read = Expect(form, protocol::reportQuestionFields);
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  const Values& v = std::get<Values>(read);
  if (v[0] != protocol::language) return BadField{"lang"};
  if (v[1] != protocol::platformTag) return BadField{"system"};
  if (!protocol::IsProfileId(v[2])) return BadField{"id"};
  const auto kind = protocol::QuestionKindNamed(v[3]);
  if (!kind) return BadField{"kind"};
  const auto question = BankNumber(v[4]);
  if (!question) return BadField{"question"};
  const auto bank = BankNumber(v[5]);
  if (!bank) return BadField{"bank"};
  const auto reason = protocol::ReportReasonNamed(v[6]);
  if (!reason) return BadField{"reason"};
  const auto time = Decimal<std::int64_t>(v[7]);
  if (!time) return BadField{"t"};
  return protocol::QuestionReport{*kind, *question, *bank, *reason, std::string(v[2]), *time};
}

std::optional<BadField> ReadTopQuery(const std::vector<FormField>& query) {
  auto read = Expect(query, protocol::topFields);
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  if (std::get<Values>(read)[0] != protocol::platformTag) return BadField{"system"};
  return std::nullopt;
}

std::variant<std::string, BadField> ReadRankingQuery(const std::vector<FormField>& query) {
  auto read = Expect(query, protocol::rankingFields);
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  const Values& v = std::get<Values>(read);
  if (v[0] != protocol::platformTag) return BadField{"system"};
  return std::string(v[1]);
}

std::variant<std::string, BadField> ReadPageQuery(const std::vector<FormField>& query) {
  if (query.empty()) return std::string("d");
  auto read = Expect(query, std::array<std::string_view, 1>{"time"});
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  return std::string(std::get<Values>(read)[0]);
}

// ---------------------------------------------------------------------------------------------
// Judgement

std::optional<std::string> JudgeSubmission(const ScoreForm& form, std::int64_t now, std::int32_t multiplier) {
  const protocol::SignedScore& values = form.signedValues;
  const std::string expected = protocol::ScoreSignature(values, multiplier);
  // Both are 32 hexadecimal digits; the comparison takes as long whatever matches, so timing
  // tells a forger nothing about the right signature.
  if (expected.size() != form.hash.size() || CRYPTO_memcmp(expected.data(), form.hash.data(), expected.size()) != 0)
    return "bad_signature";
  if (values.start > values.end) return "ends_before_start";
  if (values.end < now - lateSendingSeconds) return "stale";
  if (values.end > now + clockToleranceSeconds) return "future";
  // `e` is near the clock by now, so these differences cannot overflow whatever `s` holds.
  if (values.start > values.end - shortestGameSeconds || values.start < values.end - longestGameSeconds)
    return "implausible_duration";
  if (values.score < 0 || values.score > highestScore || values.score % scoreStep != 0) return "implausible_score";
  return std::nullopt;
}

std::optional<std::string> JudgeReportTime(const protocol::QuestionReport& report, std::int64_t now) {
  if (report.time > now + clockToleranceSeconds || report.time < now - lateReportSeconds) return "bad_time";
  return std::nullopt;
}

}  // namespace server
