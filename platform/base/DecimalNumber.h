#pragma once

#include <optional>
#include <string_view>

// Base-10 numbers in text: the profile's integers, stored counts and typed
// fields. Both forms skip leading blanks (space, tab, newline, vertical tab,
// form feed, carriage return) and take one sign. Any thread.

// What a number beyond long long reads as.
enum class DecimalOverflow {
  saturate,  // the nearest end of long long, as strtol gives
  zero,
};

// The number the text starts with; reading stops at the first character that
// is not a digit, and a text that starts with none reads as 0.
long long leadingDecimal(std::string_view text, DecimalOverflow overflow);

// The number the text starts with, as leadingDecimal reads it (beyond long
// long, the nearest end); none when no digit follows the blanks and the sign,
// so that a field being typed (empty, or a lone sign) is told from a 0.
std::optional<long long> startingDecimal(std::string_view text);

// The whole text as a number: none when it holds no digits, anything follows
// them, or it does not fit in long long.
std::optional<long long> wholeDecimal(std::string_view text);
