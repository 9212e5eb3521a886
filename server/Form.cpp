/*
 * Decodes a form body from left to right, taking one piece off the front of the view in each
 * round. Each piece is split before its escapes are resolved, so an encoded "%26" or "%3D" ends up
 * as data and not as a separator. Decoding stops at the first malformed piece, and the fields
 * before it stay in the result.
 */
#include "server/Form.h"

namespace server {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// False when a '%' has no two hexadecimal digits after it.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c != '%') {
      out += c;
    } else {
      // Past the end counts as no digit, so "%4" at the end is refused. "%41" gives 4 * 16 + 1 =
      // 65, the letter A.
      const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if (high < 0 || low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return true;
}

}  // namespace

DecodedForm DecodeForm(std::string_view body) {
  DecodedForm form;
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view piece = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (piece.empty()) continue;  // "a=1&&b=2": browsers send no empty pieces, and they carry nothing
    const std::size_t eq = piece.find('=');
    FormField field;
    const bool nameOk = Unescape(piece.substr(0, eq), field.name);
    // A piece without '=' is a name with an empty value. The test must come first, since npos + 1
    // wraps to 0 and would take the whole piece as the value.
    const bool valueOk = eq == std::string_view::npos || Unescape(piece.substr(eq + 1), field.value);
    if (!nameOk || !valueOk) {
      form.malformed = true;
      form.malformedField = nameOk ? field.name : std::string();
      return form;
    }
    form.fields.push_back(std::move(field));
  }
  return form;
}

}  // namespace server
