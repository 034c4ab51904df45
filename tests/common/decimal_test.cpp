/*
 * Checks the lenient reading of decimal text. A table of inputs goes through ScanDecimal and
 * LenientInt, which must agree on the value, and a second test pins the offset at which the scan
 * stops.
 */
#include "common/decimal.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* text;
  int32_t value;
  // Tells the 0 that stands for "no number here", as for "- 1", from a number that was read.
  bool has_digits;
};

TEST(LenientInt, FollowsTheOneRule) {
  const Case cases[] = {
      {"180", 180, true},
      {"120bpm", 120, true},
      {"bpm", 0, false},
      {"", 0, false},
      {"  \t\n\v\f\r42", 42, true},
      {"+7", 7, true},
      {"-1", -1, true},
      {"- 1", 0, false},
      {"+-1", 0, false},
      {"007", 7, true},
      {"2147483647", INT32_MAX, true},
      {"2147483648", INT32_MAX, true},
      {"-2147483648", INT32_MIN, true},
      {"-2147483649", INT32_MIN, true},
      {"99999999999999999999999", INT32_MAX, true},
      {"-99999999999999999999999", INT32_MIN, true},
      {"000000000000000000000001", 1, true},
      {"12 34", 12, true},
      {"\xa0"
       "5",
       0, false},  // only the "C" locale's white space is skipped
  };
  for (const Case& c : cases) {
    common::DecimalScan scan = common::ScanDecimal(c.text);
    EXPECT_EQ(scan.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(scan.has_digits, c.has_digits) << '"' << c.text << '"';
    EXPECT_EQ(common::LenientInt(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(LenientInt, ReportsWhereTheNumberEnds) {
  // Two blanks, the sign and two digits make 5, so the end is an offset into the whole text, not a
  // count of digits.
  EXPECT_EQ(common::ScanDecimal("  -12x").end, 5u);
  EXPECT_EQ(common::ScanDecimal("9").end, 1u);
}

}  // namespace
