// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "report/ReportNumber.h"
#include "report/ReportObserver.h"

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

// What the markup check is told: whether a field had digits, and whether they fit 32 bits, the
// way the field is read (decimal signed, hexadecimal as a bit pattern).
TEST(ReadNumber, TellsDigitsAndRange) {
  const struct {
    const char* Field;
    bool Digits;
    bool OutOfRange;
  } cases[] = {
      {"36", true, false},
      {"", false, false},
      {"x", false, false},
      {"-", false, false},
      {"2147483647", true, false},
      {"2147483648", true, true},
      {"-2147483648", true, false},
      {"-2147483648x", true, true},  // the sign is dropped, and the number alone does not fit
      {"-2147483649", true, true},
      {"$FFFFFFFF", true, false},
      {"0x100000000", true, true},
      {"000000000000000000001", true, false},
      {"99999999999999999999999", true, true},
  };
  for (const auto& c : cases) {
    NumberReading reading;
    const int32_t value = ReadNumber(c.Field, &reading);
    EXPECT_EQ(value, ReadNumber(c.Field)) << "field \"" << c.Field << '"';
    EXPECT_EQ(reading.Digits, c.Digits) << "field \"" << c.Field << '"';
    EXPECT_EQ(reading.OutOfRange, c.OutOfRange) << "field \"" << c.Field << '"';
  }
}

}  // namespace
