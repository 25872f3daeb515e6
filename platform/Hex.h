#pragma once

#include <cstdint>
#include <string>

// The low `digits` hex digits of v, most significant first: upper case as PDF strings are
// written, lower case as the trace escapes bytes.
inline void AppendHex(std::string& to, uint32_t v, int digits, bool upperCase) {
  static constexpr char Digits[] = "0123456789abcdef0123456789ABCDEF";
  const char* set = Digits + (upperCase ? 16 : 0);
  char out[8];
  for (int i = 0; i < digits; ++i) out[i] = set[(v >> (4 * (digits - 1 - i))) & 15];
  to.append(out, size_t(digits));
}
