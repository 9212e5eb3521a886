/*
 * Parses a JSON reply once, checks its shape and then answers lookups from the stored tree. Parse
 * refuses a body that is not an object, or whose message, score list or entries hold the wrong
 * kind of value. Msg and EntryCount rely on that check and convert without testing again. Absent
 * keys are accepted and read as empty text or zero.
 */
#include "platform/ServiceReply.h"

#include <charconv>

namespace platform {
namespace {

// The whole text must be one decimal number that fits 64 bits: "-12" gives -12, while "", "+5", "
// 5" and "12a" give nothing.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool IsText(const Json& value) { return value.is_string(); }
// Accepts 120 and "120" alike, but not 1.5; EntryNumber later reads both forms.
bool IsNumber(const Json& value) {
  return value.is_number_integer() || (value.is_string() && WholeNumber(value.get<std::string>()));
}

// Each key the screens read holds the kind they read it as, wherever it is present.
bool EntryHasItsShape(const Json& entry) {
  if (!entry.is_object()) return false;
  // The contains test must come first, because operator[] on a const Json requires the key to be
  // present.
  for (const char* key : {"username", "gender"})
    if (entry.contains(key) && !IsText(entry[key])) return false;
  for (const char* key : {"score", "avatar"})
    if (entry.contains(key) && !IsNumber(entry[key])) return false;
  return true;
}

}  // namespace

std::optional<ServiceReply> ServiceReply::Parse(std::string_view body) {
  // Without exceptions a syntax error yields a discarded value, which is not an object, so the
  // next check refuses it too.
  Json tree = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!tree.is_object()) return std::nullopt;
  if (tree.contains("msg") && !tree["msg"].is_string()) return std::nullopt;
  if (tree.contains("scores")) {
    const Json& scores = tree["scores"];
    if (!scores.is_array() || scores.size() > maxEntries) return std::nullopt;
    for (const Json& entry : scores)
      if (!EntryHasItsShape(entry)) return std::nullopt;
  }
  return ServiceReply(std::move(tree));
}

std::string ServiceReply::Msg() const {
  auto msg = tree.find("msg");
  return msg == tree.end() ? "" : msg->get<std::string>();
}

std::size_t ServiceReply::EntryCount() const {
  auto scores = tree.find("scores");
  return scores == tree.end() ? 0 : scores->size();
}

const Json* ServiceReply::Entry(std::size_t index, std::string_view key) const {
  if (index >= EntryCount()) return nullptr;
  const Json& entry = tree["scores"][index];
  auto value = entry.find(key);
  // The pointer leads into this reply's own tree, so it must not be kept longer than the reply.
  return value == entry.end() ? nullptr : &*value;
}

std::string ServiceReply::EntryText(std::size_t index, std::string_view key) const {
  const Json* value = Entry(index, key);
  if (!value) return "";
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
  return "";
}

std::int64_t ServiceReply::EntryNumber(std::size_t index, std::string_view key) const {
  const Json* value = Entry(index, key);
  if (!value) return 0;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  // Keys that Parse does not check may hold any text, so one that is not a whole number reads as
  // 0.
  if (value->is_string()) return WholeNumber(value->get<std::string>()).value_or(0);
  return 0;
}

}  // namespace platform
