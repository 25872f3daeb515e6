// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportNumber.h"

#include "report/ReportObserver.h"

namespace {

int DigitValue(char ch, uint32_t base) {
  int value = -1;
  if (ch >= '0' && ch <= '9')
    value = ch - '0';
  else if (ch >= 'a' && ch <= 'f')
    value = ch - 'a' + 10;
  else if (ch >= 'A' && ch <= 'F')
    value = ch - 'A' + 10;
  return value >= 0 && static_cast<uint32_t>(value) < base ? value : -1;
}

}  // namespace

int32_t ReadNumber(std::string_view field, NumberReading* reading) {
  size_t pos = 0;
  while (pos < field.size() && field[pos] == ' ') ++pos;

  bool negative = false;
  uint32_t base = 10;
  if (pos < field.size() && (field[pos] == '-' || field[pos] == '+')) {
    negative = field[pos] == '-';
    ++pos;
  } else if (pos < field.size() && (field[pos] == '$' || field[pos] == 'x' || field[pos] == 'X')) {
    base = 16;
    ++pos;
  } else if (pos + 1 < field.size() && field[pos] == '0' &&
             (field[pos + 1] == 'x' || field[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }

  // Unsigned arithmetic wraps modulo 2^32 by definition, so no input overflows.
  uint32_t value = 0;
  const size_t firstDigit = pos;
  for (int digit; pos < field.size() && (digit = DigitValue(field[pos], base)) >= 0; ++pos)
    value = value * base + static_cast<uint32_t>(digit);
  if (reading) {
    reading->Digits = pos > firstDigit;
    // Read again wide, so that printing's loop stays as it is.
    uint64_t wide = 0;
    for (size_t at = firstDigit; at < pos && !reading->OutOfRange; ++at) {
      wide = wide * base + static_cast<uint64_t>(DigitValue(field[at], base));
      // Decimal is signed, hexadecimal a 32-bit pattern; "-2147483648" is the one value that needs
      // its sign to fit.
      const uint64_t limit = base == 16                        ? 0xFFFFFFFFu
                             : negative && pos == field.size() ? 0x80000000u
                                                               : 0x7FFFFFFFu;
      reading->OutOfRange = wide > limit;
    }
  }
  if (pos == firstDigit) return 0;

  if (pos == field.size() && negative) value = 0u - value;
  return static_cast<int32_t>(value);
}
