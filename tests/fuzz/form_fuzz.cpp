// The form decoder and the request validation under a fuzzer. An input is one byte that picks
// the request (saveUser, saveScore, top, ranking) and a body of any bytes; it is decoded, read
// by that request's reader, and a submission that reads well is judged. Beside never crashing,
// leaking or overflowing, every input must keep these:
//   - a decoded form, encoded again, decodes to the same fields;
//   - a name the rules keep is UTF-8 of 3 to 32 characters, no control characters, no blanks at
//     its ends, and tidying it again changes nothing; its key is UTF-8 too (both go to a store);
//   - what a reader accepts holds only values of their patterns;
//   - a submission is refused for its signature exactly when its hash is not the right one, and
//     one accepted has a plausible duration and score.
//
// libFuzzer runs it (scripts/fuzz); without libFuzzer, replay_main.cpp runs the seed corpus
// through it in the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/ScoreSignature.h"
#include "platform/Text.h"
#include "server/Form.h"
#include "server/Rules.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "form_fuzz: broken: %s\n", what);
  std::abort();
}

std::string Encode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out;
}

void CheckRoundTrip(const server::DecodedForm& form) {
  if (form.malformed) return;
  std::string body;
  for (const server::FormField& field : form.fields)
    body += (body.empty() ? "" : "&") + Encode(field.name) + "=" + Encode(field.value);
  const server::DecodedForm again = server::DecodeForm(body);
  Require(!again.malformed && again.fields.size() == form.fields.size(), "a form encoded again decodes alike");
  for (std::size_t i = 0; i < form.fields.size(); ++i)
    Require(again.fields[i].name == form.fields[i].name && again.fields[i].value == form.fields[i].value,
            "a form encoded again decodes alike");
}

void CheckName(const std::string& name, const std::string& key) {
  Require(platform::IsValidUtf8(name) && platform::IsValidUtf8(key), "names and keys are UTF-8");
  Require(server::TidyName(name) == name, "a kept name is tidy");
  for (const char c : name) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "no control characters");
}

bool IsDigits(const std::string& text) {
  return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
}

void CheckProfile(const server::Profile& p) {
  CheckName(p.username, p.usernameKey);
  Require(server::NameKey(p.username) == p.usernameKey, "the key is the name's");
  Require(p.gender == "k" || p.gender == "m", "gender k or m");
  Require(p.avatar.size() == 1 && p.avatar[0] >= '1' && p.avatar[0] <= '5', "avatar 1 to 5");
  Require(IsDigits(p.id), "identifier of 1 to 20 digits");
}

void CheckSubmission(server::ScoreForm form) {
  CheckProfile(form.profile);
  CheckName(form.profile.name, server::NameKey(form.profile.name));
  const std::int32_t multiplier = protocol::builtInSignatureMultiplier;
  const std::string right = protocol::ScoreSignature(form.signedValues, multiplier);
  const std::int64_t now = form.signedValues.end;  // inside the time window
  const auto asSent = server::JudgeSubmission(form, now, multiplier);
  Require((asSent == "bad_signature") == (form.hash != right), "refused for its signature exactly when it is wrong");

  form.hash = right;
  const auto signedRightly = server::JudgeSubmission(form, now, multiplier);
  Require(signedRightly != "bad_signature", "the right signature passes");
  if (!signedRightly) {
    const auto& v = form.signedValues;
    Require(v.end - v.start >= server::shortestGameSeconds && v.end - v.start <= server::longestGameSeconds,
            "an accepted game lasts a plausible time");
    Require(v.score >= 0 && v.score <= server::highestScore, "an accepted score is reachable");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const server::DecodedForm form = server::DecodeForm(body);
  CheckRoundTrip(form);
  if (form.malformed) return 0;
  switch (data[0] % 4) {
    case 0: {
      const auto read = server::ReadRegistration(form.fields);
      if (const auto* profile = std::get_if<server::Profile>(&read)) CheckProfile(*profile);
      break;
    }
    case 1: {
      auto read = server::ReadScoreForm(form.fields);
      if (auto* submission = std::get_if<server::ScoreForm>(&read)) CheckSubmission(*submission);
      break;
    }
    case 2:
      server::ReadTopQuery(form.fields);
      break;
    default:
      server::ReadRankingQuery(form.fields);
      break;
  }
  return 0;
}
