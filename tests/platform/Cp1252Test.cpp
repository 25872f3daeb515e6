// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QString>
#include <cstdint>

#include "platform/Cp1252.h"

namespace {

// Checks the code page 1252 decoder, first one byte at a time and then on a whole string.
TEST(Cp1252, MapsTheBytesThatDifferFromLatin1) {
  struct Row {
    uint8_t Byte;
    char16_t Expected;
  };
  // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned in code page 1252 and map to the code
  // point of the same number.
  const Row rows[] = {
      {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D},
      {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019},
      {0x93, 0x201C}, {0x94, 0x201D}, {0x96, 0x2013}, {0x9D, 0x009D},
      {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xA3, 0x00A3}, {0xFF, 0x00FF},
  };
  for (const Row& row : rows)
    EXPECT_EQ(int(Cp1252ToUnicode(row.Byte)), int(row.Expected)) << "byte " << int(row.Byte);
  // The literal is split because a hex escape takes in the hex digits that follow it, so \xA3
  // would swallow the 5.
  EXPECT_EQ(Cp1252ToQString("\x93\xA3"
                            "5\x94"),
            QString::fromUtf8("\u201C\u00A3"
                              "5\u201D"));
}

}  // namespace
