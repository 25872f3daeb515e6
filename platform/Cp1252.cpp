// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1252.h"

#include <array>
#include <cstring>

#include "platform/ReportCharacters.h"

namespace {

// Converts report text between code page 1252 and Unicode. The table serves the row 0x80 to 0x9F
// both ways, by index to decode and by search to encode; other bytes equal their code points. Text
// holding a CharacterMark is decoded through CharacterAt instead of byte by byte.
constexpr std::array<char16_t, 32> HighControlRow = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

char16_t Cp1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return HighControlRow[byte - 0x80];
  return byte;
}

// U+20AC gives 0x80 and U+0081 gives 0x81, but U+0080 gives -1, as the euro sign holds its place.
int UnicodeToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  // The row's characters lie in two stretches; most text beyond the code page lies outside both.
  if (c > 0x2122 || (c > 0x02DC && c < 0x2013)) return -1;
  for (size_t i = 0; i < HighControlRow.size(); ++i)
    if (HighControlRow[i] == c) return int(0x80 + i);
  return -1;
}

QString Cp1252ToQString(std::string_view bytes) {
  // Without a mark each byte makes exactly one UTF-16 unit, so the length is known beforehand.
  if (!std::memchr(bytes.data(), CharacterMark, bytes.size())) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) *out++ = QChar(Cp1252ToUnicode(static_cast<uint8_t>(c)));
    return text;
  }
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t at = 0; at < bytes.size();) {
    const ReportCharacter c = CharacterAt(bytes, at);
    // U+1F600, for one, becomes the pair D83D DE00.
    if (c.Code > 0xFFFF) {
      text += QChar(QChar::highSurrogate(c.Code));
      text += QChar(QChar::lowSurrogate(c.Code));
    } else {
      text += QChar(char16_t(c.Code));
    }
    at += c.Length;
  }
  return text;
}
