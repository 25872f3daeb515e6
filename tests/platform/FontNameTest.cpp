// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/PrintDevice.h"

// Names of every length around the two-word comparison, alike and differing in their first,
// middle and last byte, must compare as the strings themselves do.
TEST(SameFontName, AgreesWithStringComparison) {
  const std::string base = "Liberation Mono Bold";
  for (size_t n = 0; n <= base.size(); ++n) {
    const std::string name = base.substr(0, n);
    EXPECT_TRUE(SameFontName(name, std::string(name))) << n;
    for (const size_t at : {size_t(0), n / 2, n - 1}) {
      if (n == 0) break;
      std::string other = name;
      other[at] = char(other[at] ^ 1);
      EXPECT_FALSE(SameFontName(name, other)) << n << " at " << at;
    }
    if (n < base.size()) {
      EXPECT_FALSE(SameFontName(name, base.substr(0, n + 1))) << n;
    }
  }
  EXPECT_TRUE(SameFontName("Courier New", "Courier New"));
  EXPECT_FALSE(SameFontName("Courier New", "Courier new"));
}
