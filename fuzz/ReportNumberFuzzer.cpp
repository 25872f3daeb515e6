// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The number rule of L and ST fields, on any bytes. Besides never failing, it must agree with the
// facts any reader of a report relies on: leading blanks change nothing, and a plain decimal field
// reads as its value modulo 2^32.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report/ReportNumber.h"

namespace {

bool IsPlainDecimal(std::string_view field) {
  if (field.starts_with('-') || field.starts_with('+')) field.remove_prefix(1);
  if (field.empty()) return false;
  for (char c : field)
    if (c < '0' || c > '9') return false;
  return true;
}

// An independent reading of a plain decimal: digit by digit, wrapping as the rule says.
int32_t DecimalModulo32(std::string_view field) {
  const bool negative = field.starts_with('-');
  if (negative || field.starts_with('+')) field.remove_prefix(1);
  uint64_t value = 0;
  for (char c : field) value = (value * 10 + static_cast<uint64_t>(c - '0')) & 0xFFFFFFFFu;
  if (negative) value = (0x100000000u - value) & 0xFFFFFFFFu;
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  const int32_t value = ReadNumber(field);

  if (ReadNumber("  " + std::string(field)) != value) std::abort();
  if (IsPlainDecimal(field) && value != DecimalModulo32(field)) std::abort();
  return 0;
}
