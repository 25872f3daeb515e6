// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// The low `digits` hex digits of v, most significant first, written at `out`: upper case as PDF
// strings are written, lower case as the trace escapes bytes. Returns the end of what it wrote.
inline char* WriteHex(char* out, uint32_t v, int digits, bool upperCase) {
  static constexpr char Digits[] = "0123456789abcdef0123456789ABCDEF";
  const char* set = Digits + (upperCase ? 16 : 0);
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *out++ = set[(v >> shift) & 15];
  return out;
}

inline void AppendHex(std::string& to, uint32_t v, int digits, bool upperCase) {
  char out[8];
  to.append(out, size_t(WriteHex(out, v, digits, upperCase) - out));
}
