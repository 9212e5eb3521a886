#pragma once
// Locale-aware text: upper case and number formatting in a culture ("pl-PL"), local dates.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string ToUpper(std::string_view utf8, const char* locale = "pl-PL");
// Grouped decimal number as the culture writes it ("1 234 567" in pl-PL, with its own space).
std::string FormatNumber(std::int64_t value, const char* locale = "pl-PL");
// The same with every group of three separated, from four digits on ("1 234" in pl-PL, where
// FormatNumber writes "1234"): the ranking's scores.
std::string FormatGroupedNumber(std::int64_t value, const char* locale = "pl-PL");
// Local date of a Unix time as "dd-MM-yyyy" (or with another separator: "dd.MM.yyyy"), in the
// zone of the TZ environment variable.
std::string LocalDate(std::int64_t unixSeconds, char separator = '-');
// The text without the blanks (Unicode white space) at its two ends.
std::string TrimBlanks(std::string_view utf8);
// The text without its control characters (tabs, line breaks, the C0 and C1 controls).
std::string WithoutControlCharacters(std::string_view utf8);
// Number of Unicode code points.
std::size_t CodePointCount(std::string_view utf8);
bool IsValidUtf8(std::string_view text);

}  // namespace platform
