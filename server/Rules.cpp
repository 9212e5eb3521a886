// The rules of the score service.
//
//   Game bounds   the shortest game, the longest, the highest score, and why
//   Names         trimming, the checks, the caseless key
//   Fields        one reader for every form and query: expected names, each once
//   Values        the patterns of gender, avatar, identifier, numbers, signature
//   Forms         the four readers
//   Judgement     signature in constant time, time window, bounds
#include "server/Rules.h"

#include <openssl/crypto.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>

#include "platform/Text.h"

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

constexpr std::size_t shortestName = 3, longestName = 32;

// The code point at byte i (valid UTF-8), and the byte after it.
UChar32 CodePointAt(std::string_view text, std::size_t& i) {
  UChar32 c;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  std::int32_t at = static_cast<std::int32_t>(i);
  U8_NEXT(bytes, at, static_cast<std::int32_t>(text.size()), c);
  i = static_cast<std::size_t>(at);
  return c;
}

}  // namespace

std::optional<std::string> TidyName(std::string_view raw) {
  if (!platform::IsValidUtf8(raw)) return std::nullopt;
  std::size_t first = raw.size(), last = 0, count = 0;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t at = i;
    const UChar32 c = CodePointAt(raw, i);
    if (u_charType(c) == U_CONTROL_CHAR) return std::nullopt;
    if (!u_isUWhiteSpace(c)) {
      first = std::min(first, at);
      last = i;
    }
  }
  if (first >= last) return std::nullopt;
  std::string trimmed(raw.substr(first, last - first));
  for (std::size_t i = 0; i < trimmed.size(); ++count) CodePointAt(trimmed, i);
  if (count < shortestName || count > longestName) return std::nullopt;
  return trimmed;
}

std::string NameKey(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  // NFKC with case folding: letter case and the ways of writing one letter fall together.
  const icu::Normalizer2* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
  const icu::UnicodeString folded =
      U_SUCCESS(status) ? folding->normalize(icu::UnicodeString::fromUTF8(name), status) : icu::UnicodeString();
  if (U_FAILURE(status)) return std::string(name);
  std::string key;
  folded.toUTF8String(key);
  return key;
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
std::variant<Values, BadField> Expect(const std::vector<FormField>& form, std::initializer_list<std::string_view> names) {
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
  auto read = Expect(form, {"lang", "edit", "username", "gender", "avatar", "id", "system"});
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  const Values& v = std::get<Values>(read);
  if (v[0] != "pl") return BadField{"lang"};
  if (v[1] != "false") return BadField{"edit"};
  const auto username = TidyName(v[2]);
  if (!username) return BadField{"username"};
  if (!IsGender(v[3])) return BadField{"gender"};
  if (!IsAvatar(v[4])) return BadField{"avatar"};
  if (!IsDigits(v[5], 20)) return BadField{"id"};
  if (v[6] != "a") return BadField{"system"};
  return Profile{std::string(v[5]), *username, NameKey(*username), "", std::string(v[3]), std::string(v[4])};
}

std::variant<ScoreForm, BadField> ReadScoreForm(const std::vector<FormField>& form) {
  auto read = Expect(form, {"lang", "gender", "avatar", "name", "username", "system", "score", "id", "hash", "s", "e"});
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  const Values& v = std::get<Values>(read);
  if (v[0] != "pl") return BadField{"lang"};
  if (!IsGender(v[1])) return BadField{"gender"};
  if (!IsAvatar(v[2])) return BadField{"avatar"};
  const auto name = TidyName(v[3]);
  if (!name) return BadField{"name"};
  const auto username = TidyName(v[4]);
  if (!username) return BadField{"username"};
  if (v[5] != "a") return BadField{"system"};
  const auto score = Decimal<std::int32_t>(v[6]);
  if (!score) return BadField{"score"};
  if (!IsDigits(v[7], 20)) return BadField{"id"};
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

std::optional<BadField> ReadTopQuery(const std::vector<FormField>& query) {
  auto read = Expect(query, {"system"});
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  if (std::get<Values>(read)[0] != "a") return BadField{"system"};
  return std::nullopt;
}

std::variant<std::string, BadField> ReadRankingQuery(const std::vector<FormField>& query) {
  auto read = Expect(query, {"system", "time"});
  if (auto* bad = std::get_if<BadField>(&read)) return *bad;
  const Values& v = std::get<Values>(read);
  if (v[0] != "a") return BadField{"system"};
  return std::string(v[1]);
}

// ---------------------------------------------------------------------------------------------
// Judgement

std::optional<std::string> JudgeSubmission(const ScoreForm& form, std::int64_t now, std::int32_t multiplier) {
  const platform::SignedScore& values = form.signedValues;
  const std::string expected = platform::ScoreSignature(values, multiplier);
  // Both are 32 hexadecimal digits; the comparison takes as long whatever matches, so timing
  // tells a forger nothing about the right signature.
  if (expected.size() != form.hash.size() || CRYPTO_memcmp(expected.data(), form.hash.data(), expected.size()) != 0)
    return "bad_signature";
  if (values.start > values.end) return "ends_before_start";
  if (values.end < now - clockToleranceSeconds) return "stale";
  if (values.end > now + clockToleranceSeconds) return "future";
  // `e` is near the clock by now, so these differences cannot overflow whatever `s` holds.
  if (values.start > values.end - shortestGameSeconds || values.start < values.end - longestGameSeconds)
    return "implausible_duration";
  if (values.score < 0 || values.score > highestScore || values.score % scoreStep != 0) return "implausible_score";
  return std::nullopt;
}

}  // namespace server
