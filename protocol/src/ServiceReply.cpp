// The score service's reply reader.
//
//   values   what counts as a whole number, as text or as a JSON number
//   reply    Parse (the reply's own shape), the entries read key by key
#include "protocol/ServiceReply.h"

#include <charconv>
#include <limits>

#include "platform/Json.h"

namespace protocol {

using platform::Json;

namespace {

// ---------------------------------------------------------------------------------------------
// values

// Decimal digits with an optional leading minus, of any length.
bool IsWholeNumberText(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsWholeNumber(const Json& value) {
  return value.is_number_integer() || (value.is_string() && IsWholeNumberText(value.get_ref<const std::string&>()));
}

// A JSON whole number in plain decimal. A number above the signed range is held unsigned and
// is written so, never as the negative number its bits would make.
std::string DecimalOf(const Json& number) {
  return number.is_number_unsigned() ? std::to_string(number.get<std::uint64_t>())
                                     : std::to_string(number.get<std::int64_t>());
}

std::optional<std::int64_t> SignedOf(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (!IsWholeNumber(value)) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  std::int64_t number = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) return std::nullopt;  // too big
  return number;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// reply

ServiceReply::ServiceReply(std::unique_ptr<Json> tree) : tree(std::move(tree)) {}
ServiceReply::ServiceReply(ServiceReply&&) noexcept = default;
ServiceReply& ServiceReply::operator=(ServiceReply&&) noexcept = default;
ServiceReply::~ServiceReply() = default;

// Only the reply's own shape decides; an odd entry is read key by key.
std::optional<ServiceReply> ServiceReply::Parse(std::string_view body) {
  auto tree = std::make_unique<Json>(Json::parse(body, nullptr, /*allow_exceptions=*/false));
  if (!tree->is_object()) return std::nullopt;
  if (tree->contains("msg") && !tree->at("msg").is_string()) return std::nullopt;
  if (tree->contains("scores")) {
    const Json& scores = tree->at("scores");
    if (!scores.is_array() || scores.size() > maxEntries) return std::nullopt;
  }
  return ServiceReply(std::move(tree));
}

std::string ServiceReply::Msg() const {
  auto msg = tree->find("msg");
  return msg == tree->end() ? "" : msg->get<std::string>();
}

std::size_t ServiceReply::EntryCount() const {
  auto scores = tree->find("scores");
  return scores == tree->end() ? 0 : scores->size();
}

// Null for a key that is missing, of an entry past the end or of an entry that is no object.
const Json* ServiceReply::Entry(std::size_t index, std::string_view key) const {
  if (index >= EntryCount()) return nullptr;
  const Json& entry = tree->at("scores").at(index);
  if (!entry.is_object()) return nullptr;
  auto value = entry.find(key);
  return value == entry.end() ? nullptr : &*value;
}

std::string ServiceReply::EntryText(std::size_t index, std::string_view key) const {
  const Json* value = Entry(index, key);
  if (!value) return "";
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return DecimalOf(*value);
  return "";
}

std::int64_t ServiceReply::EntryNumber(std::size_t index, std::string_view key) const {
  const Json* value = Entry(index, key);
  return value ? SignedOf(*value).value_or(0) : 0;
}

std::string ServiceReply::EntryNumberText(std::size_t index, std::string_view key) const {
  const Json* value = Entry(index, key);
  if (!value) return "";
  return IsWholeNumber(*value) ? EntryText(index, key) : "0";
}

}  // namespace protocol
