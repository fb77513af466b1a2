/*
 * Parses base-10 integers in one pass, shared by three entry points that differ in how they treat
 * missing digits, overflow and trailing text. The scan reports the value, whether digits were
 * seen, overflow and the end position; each caller turns those into a number or none. No state is
 * kept between calls.
 */
#include "platform/base/DecimalNumber.h"

#include <climits>
#include <cstddef>

namespace {

struct Scan {
  long long value = 0;
  bool digits = false;
  bool overflowed = false;
  std::size_t end = 0;  // just after the last digit
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits past the point of overflow are still read, so that the end is
// where the number's text ends.
Scan scan(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX) + (negative ? 1 : 0);

  Scan result;
  unsigned long long magnitude = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    result.digits = true;
    const unsigned digit = static_cast<unsigned>(text[at] - '0');
    // Tested before multiplying, so magnitude never passes limit: after 922337203685477580 a
    // positive number can take a final 7 but not an 8.
    if (result.overflowed || magnitude > (limit - digit) / 10)
      result.overflowed = true;
    else
      magnitude = magnitude * 10 + digit;
  }
  if (!result.digits) return {};
  result.end = at;
  // Subtracting from 0 in unsigned arithmetic also reaches LLONG_MIN, whose magnitude does not fit
  // in long long.
  if (result.overflowed)
    result.value = negative ? LLONG_MIN : LLONG_MAX;
  else
    result.value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
  return result;
}

}  // namespace

long long leadingDecimal(std::string_view text, DecimalOverflow overflow) {
  const Scan number = scan(text);
  return number.overflowed && overflow == DecimalOverflow::zero ? 0 : number.value;
}

std::optional<long long> startingDecimal(std::string_view text) {
  const Scan number = scan(text);
  if (!number.digits) return std::nullopt;
  return number.value;
}

std::optional<long long> wholeDecimal(std::string_view text) {
  const Scan number = scan(text);
  // Trailing blanks fail the end test: " 12" gives 12, "12 " gives none.
  if (!number.digits || number.overflowed || number.end != text.size()) return std::nullopt;
  return number.value;
}
