// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Report text is code page 1252, one byte a character, as the interpreter and the engine read it.
// A character the code page lacks is carried as itself: byte 26, then the character's UTF-8
// bytes. Byte 26 ends a report file, so no line read from one holds it, and the UTF-8 bytes are
// all 0x80 or above, so no delimiter, command, separator or box-drawing letter matches inside
// one. Text of the code page alone stays byte for byte as it was, and is read as fast.
inline constexpr char CharacterMark = '\x1A';

// The bytes of the carried character at text[at], which holds CharacterMark: 3 to 5, or 0 when
// no whole UTF-8 character follows (the byte then stands for itself, as code page 1252 reads it).
inline size_t CarriedLength(std::string_view text, size_t at) {
  const size_t left = text.size() - at;
  if (left < 3) return 0;
  const auto lead = uint8_t(text[at + 1]);
  const size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                                                      : 0;
  if (length == 0 || left < length + 1) return 0;
  for (size_t i = 2; i <= length; ++i)
    if ((uint8_t(text[at + i]) & 0xC0) != 0x80) return 0;
  return length + 1;
}

// Whether text[at] is one of a carried character's UTF-8 bytes.
inline bool InsideCarried(std::string_view text, size_t at) {
  for (size_t back = 1; back <= 4 && back <= at; ++back) {
    const char before = text[at - back];
    if (before == CharacterMark) return CarriedLength(text, at - back) > back;
    if (uint8_t(before) < 0x80) return false;
  }
  return false;
}

// Where what stands in text from `from` on, outside every carried character. A delimiter of the
// code page's upper half may equal one of a carried character's bytes (a Cyrillic letter's UTF-8
// holds the byte of "»"); one that begins below 0x80 never stands inside one.
inline size_t FindOutsideCarried(std::string_view text, std::string_view what, size_t from = 0) {
  size_t at = text.find(what, from);
  if (what.empty() || uint8_t(what.front()) < 0x80) return at;
  while (at != std::string_view::npos && InsideCarried(text, at)) at = text.find(what, at + 1);
  return at;
}

// What the canvas's metrics give the mark: more than any page is wide, with room to add to it.
inline constexpr int32_t CarriedMarkAdvance = int32_t(1) << 29;

// One character of report text: its code point and how many bytes it takes there.
struct ReportCharacter {
  char32_t Code = 0;
  size_t Length = 1;
  bool Carried = false;  // beyond code page 1252
};
ReportCharacter CharacterAt(std::string_view text, size_t at);

// Appends the character, as its code-page byte where the code page has it.
void AppendCharacter(std::string& text, char32_t c);
// UTF-8 bytes of one character.
void AppendUtf8(std::string& text, char32_t c);

// Cells on the report's grid: 1; 2 for an East Asian wide or fullwidth character; 0 for a
// combining mark, which stands on the character before it.
int CellsOf(char32_t c);
inline int CellsOf(const ReportCharacter& c) { return c.Carried ? CellsOf(c.Code) : 1; }

// Characters in the text, each carried one counted once.
size_t CharacterCount(std::string_view text);
// The start of the character that holds text[at].
size_t CharacterStart(std::string_view text, size_t at);
// At most `count` characters from the start, never half of one.
std::string_view FirstCharacters(std::string_view text, size_t count);
