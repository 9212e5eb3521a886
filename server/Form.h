#pragma once
// Bodies of type application/x-www-form-urlencoded, and GET queries, decoded: pieces split at
// '&', each name and value split at the first '=', '+' read as a space and %XX as the byte XX.
// The bytes are not checked here: which field must be UTF-8 text is for the rules to say.
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct FormField {
  std::string name;
  std::string value;
};

struct DecodedForm {
  std::vector<FormField> fields;  // in the order they came
  bool malformed = false;         // a '%' not followed by two hexadecimal digits
  std::string malformedField;     // the name of the piece that held it, as far as it decoded
};

DecodedForm DecodeForm(std::string_view body);

}  // namespace server
