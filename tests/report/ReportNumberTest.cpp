// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "report/ReportNumber.h"

namespace {

struct NumberCase {
  const char* Field;
  int32_t Value;
};

TEST(ReadNumber, ReadsFieldsByTheReportRule) {
  const NumberCase cases[] = {
      {"36", 36},
      {"", 0},
      {"   ", 0},
      {"x", 0},  // hexadecimal prefix without digits
      {"abc", 0},
      {"  72", 72},
      {"+5", 5},
      {"-5", -5},
      {"-", 0},
      {"-5 ", 5},  // anything after the digits drops the sign, a blank too
      {"-5x", 5},
      {"3.5", 3},
      {"36>", 36},
      {"007", 7},
      {"$1F", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0X1a", 26},
      {"0x", 0},
      {"$", 0},
      {"$FFz", 255},
      {"-$10", 0},  // a sign allows only decimal digits
      {"+0x10", 0},
      {"1 2", 1},
      {"\t5", 0},  // only blanks are skipped
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      // Past the 32-bit range the value wraps as a 32-bit accumulator would.
      {"2147483648", INT32_MIN},
      {"4294967296", 0},
      {"4294967301", 5},
      {"$FFFFFFFF", -1},
      {"$100000005", 5},
      {"99999999999999999999999", static_cast<int32_t>(UINT32_C(0xF67FFFFF))},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadNumber(c.Field), c.Value) << "field \"" << c.Field << '"';
}

}  // namespace
