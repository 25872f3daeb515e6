// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReportCharacters.h"

#include <glib.h>

#include <cstring>

#include "platform/Cp1252.h"
#include "platform/PrintDevice.h"

// Reads, writes, counts and measures report text in which a character beyond the code page is
// carried as CharacterMark and its UTF-8 bytes. CarriedLength gives the length of such a
// character, mark included, or 0 where the mark stands for itself as one byte.
ReportCharacter CharacterAt(std::string_view text, size_t at) {
  const auto b = uint8_t(text[at]);
  if (text[at] != CharacterMark) return {Cp1252ToUnicode(b), 1, false};
  const size_t length = CarriedLength(text, at);
  if (length == 0) return {b, 1, false};
  const auto lead = uint8_t(text[at + 1]);
  // The length counts the mark, so 3 means a two-byte sequence: 1A C4 80 gives 4, then 4 << 6 =
  // U+0100.
  char32_t c = lead & (length == 3 ? 0x1F : length == 4 ? 0x0F : 0x07);
  for (size_t i = 2; i < length; ++i) c = (c << 6) | (uint8_t(text[at + i]) & 0x3F);
  return {c, length, true};
}

void AppendUtf8(std::string& text, char32_t c) {
  char bytes[6];
  const gint n = g_unichar_to_utf8(gunichar(c), bytes);
  text.append(bytes, size_t(n));
}

void AppendCharacter(std::string& text, char32_t c) {
  if (const int b = UnicodeToCp1252(c); b >= 0) {
    text += char(b);
    return;
  }
  text += CharacterMark;
  AppendUtf8(text, c);
}

int CellsOf(char32_t c) {
  const GUnicodeType type = g_unichar_type(gunichar(c));
  if (type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_ENCLOSING_MARK) return 0;
  return g_unichar_iswide(gunichar(c)) ? 2 : 1;
}

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  // The loop's increment counts the character at the mark; the bytes before it are added in one
  // step.
  for (size_t at = 0; at < text.size(); ++count) {
    const void* mark = std::memchr(text.data() + at, CharacterMark, text.size() - at);
    if (!mark) return count + (text.size() - at);
    const size_t next = size_t(static_cast<const char*>(mark) - text.data());
    count += next - at;
    const size_t length = CarriedLength(text, next);
    at = next + (length ? length : 1);
  }
  return count;
}

// `at` must lie inside the text. Bytes 0x80 to 0xBF are also ordinary code-page characters, so the
// length decides: in 1A C4 80 80, index 2 gives 0 but index 3 stays 3.
size_t CharacterStart(std::string_view text, size_t at) {
  // Back over continuation bytes to the lead byte, which a carried character's mark precedes.
  size_t start = at;
  while (start > 0 && at - start < 3 && (uint8_t(text[start]) & 0xC0) == 0x80) --start;
  if (uint8_t(text[start]) < 0xC0 || start == 0 || text[start - 1] != CharacterMark) return at;
  return CarriedLength(text, start - 1) > at - (start - 1) ? start - 1 : at;
}

std::string_view FirstCharacters(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t n = 0; n < count && at < text.size(); ++n) {
    const size_t length = text[at] == CharacterMark ? CarriedLength(text, at) : 0;
    at += length ? length : 1;
  }
  return text.substr(0, at);
}

int64_t CarriedTextExtent(const FontMetrics& metrics, std::string_view text) {
  int64_t width = 0;
  for (size_t at = 0; at < text.size();) {
    const ReportCharacter c = CharacterAt(text, at);
    // A mark standing for itself takes one cell.
    const auto b = uint8_t(text[at]);
    // The blank's advance is used because the mark's own entry may hold the oversized
    // CarriedMarkAdvance. With a blank of 60, a wide character adds 120 and a non-spacing mark 0.
    width += c.Carried                     ? int64_t(CellsOf(c.Code)) * metrics.Advance[' ']
             : b == uint8_t(CharacterMark) ? metrics.Advance[' ']
                                           : metrics.Advance[b];
    at += c.Length;
  }
  return width;
}
