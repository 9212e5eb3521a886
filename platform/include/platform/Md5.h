#pragma once
#include <string>
#include <string_view>

namespace platform {
// Lower-case hexadecimal MD5 digest of the UTF-8 bytes of text.
std::string Md5Hex(std::string_view text);
}
