/*
 * Runs one table of texts through leadingDecimal, wholeDecimal and startingDecimal, so that the
 * readings of the same text are held against each other. Each row states the value for both
 * overflow modes and for the whole-text reading, while the test derives the startingDecimal result
 * from the saturated column unless the row marks the text as digitless. Where the text allows it,
 * strtoll serves as an independent reference for the saturating mode.
 */
#include "platform/base/DecimalNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

struct DecimalCase {
  const char* name;
  std::string_view text;
  long long saturated;  // leadingDecimal, DecimalOverflow::saturate
  long long zeroed;     // leadingDecimal, DecimalOverflow::zero
  // Has a value only if nothing follows the number and it fits: "5 " and 9223372036854775808 both
  // give none here, though leadingDecimal reads 5 and LLONG_MAX.
  std::optional<long long> whole;
  // Separates a reading of 0 from no reading: "-0" and "abc" both saturate to 0, but only the
  // second gives none.
  bool noDigits = false;  // startingDecimal gives none, else the saturated value
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const DecimalCase& c, std::ostream* out) { *out << c.name; }

constexpr std::optional<long long> none;

class DecimalNumberTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalNumberTest, ReadsAsTheCaseSays) {
  const DecimalCase& c = GetParam();
  EXPECT_EQ(leadingDecimal(c.text, DecimalOverflow::saturate), c.saturated);
  EXPECT_EQ(leadingDecimal(c.text, DecimalOverflow::zero), c.zeroed);
  EXPECT_EQ(wholeDecimal(c.text), c.whole);
  EXPECT_EQ(startingDecimal(c.text), c.noDigits ? none : std::optional<long long>(c.saturated));
  // The saturating form is what the C library's reading gives.
  const std::string text(c.text);
  // A C string ends at its first NUL, so strtoll would not see the whole of such a text; that row
  // rests on the table alone.
  if (text.find('\0') == std::string::npos) {
    EXPECT_EQ(leadingDecimal(c.text, DecimalOverflow::saturate), std::strtoll(text.c_str(), nullptr, 10));
  }
}

// The last row passes its length, 3, because a view made from the literal alone would end at the
// NUL. Its literal is split so that the escape does not take in the 5 as a further octal digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalNumberTest,
    ::testing::Values(DecimalCase{"Plain", "42", 42, 42, 42},
                      DecimalCase{"BlanksAndMinus", " \t\n\v\f\r-17", -17, -17, -17},
                      DecimalCase{"Plus", "+8", 8, 8, 8},
                      DecimalCase{"LeadingZeros", "007", 7, 7, 7},
                      DecimalCase{"Zero", "-0", 0, 0, 0},
                      DecimalCase{"StopsAtALetter", "12abc", 12, 12, none},
                      DecimalCase{"StopsAtATrailingBlank", "5 ", 5, 5, none},
                      DecimalCase{"HexPrefixReadsItsZero", "0x1F", 0, 0, none},
                      DecimalCase{"NoDigits", "abc", 0, 0, none, true},
                      DecimalCase{"Empty", "", 0, 0, none, true},
                      DecimalCase{"BlanksOnly", "  ", 0, 0, none, true},
                      DecimalCase{"SignOnly", "-", 0, 0, none, true},
                      DecimalCase{"BlankBetweenSignAndDigits", "- 5", 0, 0, none, true},
                      DecimalCase{"TwoSigns", "+-5", 0, 0, none, true},
                      DecimalCase{"Largest", "9223372036854775807", LLONG_MAX, LLONG_MAX, LLONG_MAX},
                      DecimalCase{"OnePastTheLargest", "9223372036854775808", LLONG_MAX, 0, none},
                      DecimalCase{"Smallest", "-9223372036854775808", LLONG_MIN, LLONG_MIN, LLONG_MIN},
                      DecimalCase{"OnePastTheSmallest", "-9223372036854775809", LLONG_MIN, 0, none},
                      DecimalCase{"FarPastWithATail", "123456789012345678901234567890x", LLONG_MAX, 0, none},
                      DecimalCase{"NulEndsTheDigits", std::string_view("4\0" "5", 3), 4, 4, none}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

}  // namespace
