// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/PdfPageText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace {

// Glyph ids go into literal strings as their two bytes, half the size of hex. Escaped are the
// delimiters, the backslash, and a carriage return, which a reader would take for an end of line.
constexpr auto Escaped = [] {
  std::array<char, 256> escape{};
  escape['('] = '(';
  escape[')'] = ')';
  escape['\\'] = '\\';
  escape['\r'] = 'r';
  return escape;
}();

char* AppendByte(char* out, uint8_t b) {
  if (Escaped[b]) [[unlikely]] {
    *out++ = '\\';
    *out++ = Escaped[b];
  } else {
    *out++ = char(b);
  }
  return out;
}

// At most four bytes per glyph.
char* AppendGlyphs(char* out, std::span<const uint16_t> glyphs) {
  for (const uint16_t g : glyphs) out = AppendByte(AppendByte(out, uint8_t(g >> 8)), uint8_t(g));
  return out;
}

// Room for "dx dy Td(" and ")Tj\n" around a run's glyphs: two int64_t's digits and signs, and the
// operators.
constexpr size_t NumberRoom = 20;
constexpr size_t OperatorRoom = 2 * NumberRoom + 9;

char* AppendMove(char* out, int64_t dx, int64_t dy) {
  out = std::to_chars(out, out + NumberRoom, dx).ptr;
  *out++ = ' ';
  out = std::to_chars(out, out + NumberRoom, dy).ptr;
  return std::copy_n(" Td(", 4, out);
}

}  // namespace

GlyphCodes::GlyphCodes(const std::array<uint16_t, 256>& glyphs) {
  for (size_t b = 0; b < glyphs.size(); ++b) {
    char* const start = Code[b].data();
    Length[b] = uint8_t(AppendGlyphs(start, std::span(&glyphs[b], 1)) - start);
  }
}

void PdfPageText::Begin(double left, double top) {
  Text.Bytes.clear();
  Strokes.Bytes.clear();
  LineX = LineY = 0;
  RunEnd = std::string::npos;
  // Device units at 600 dpi, y downwards; the text matrix turns the glyphs upright again.
  Text << "q 0.12 0 0 -0.12 " << left << ' ' << top << " cm\nBT 1 0 0 -1 0 0 Tm\n";
}

void PdfPageText::SelectFont(int number, int em, double charSpacing) {
  Text << "/F" << number << ' ' << em << " Tf " << charSpacing << " Tc\n";
}

void PdfPageText::Show(int64_t x, int64_t baseline, std::span<const uint16_t> glyphs,
                       std::span<const double> shifts) {
  const int64_t dx = x - LineX, dy = LineY - baseline;
  LineX = x;
  LineY = baseline;
  Text << dx << ' ' << dy << " Td";
  Text << "[(";
  std::string& bytes = Text.Bytes;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const size_t at = bytes.size();
    bytes.resize(at + 4);
    bytes.resize(size_t(AppendGlyphs(bytes.data() + at, glyphs.subspan(i, 1)) - bytes.data()));
    if (i < shifts.size() && shifts[i] != 0) Text << ')' << shifts[i] << '(';
  }
  Text << ")]TJ\n";
}

void PdfPageText::Show(int64_t x, int64_t baseline, const GlyphCodes& codes,
                       std::string_view text) {
  // Written as "dx dy Td(glyphs)Tj".
  const int64_t dx = x - LineX, dy = LineY - baseline;
  LineX = x;
  LineY = baseline;
  AppendRun(OperatorRoom + 4 * text.size(), [&](char* out) {
    out = AppendMove(out, dx, dy);
    for (const char c : text) out = codes.Append(out, uint8_t(c));
    return std::copy_n(")Tj\n", 4, out);
  });
}

void PdfPageText::Continue(const GlyphCodes& codes, int blanks, std::string_view text) {
  // Reopens the string the last run closed.
  Text.Bytes.resize(Text.Bytes.size() - 4);
  AppendRun(4 * (size_t(blanks) + text.size()) + 4, [&](char* out) {
    for (int i = 0; i < blanks; ++i) out = codes.Append(out, uint8_t(' '));
    for (const char c : text) out = codes.Append(out, uint8_t(c));
    return std::copy_n(")Tj\n", 4, out);
  });
}

template <typename Writer>
void PdfPageText::AppendRun(size_t room, const Writer& write) {
  // A word's bytes are put together on the stack and appended once: growing the string to
  // write in place would clear the room first. A long run is written in place.
  std::string& bytes = Text.Bytes;
  char word[512];
  if (room <= sizeof word) {
    bytes.append(word, size_t(write(word) - word));
  } else {
    const size_t at = bytes.size();
    bytes.resize(at + room);
    bytes.resize(size_t(write(bytes.data() + at) - bytes.data()));
  }
  RunEnd = bytes.size();
}

void PdfPageText::Underline(int64_t x, double top, int64_t width, double thickness) {
  Strokes << x << ' ' << top << ' ' << width << ' ' << thickness << " re f\n";
}

std::string PdfPageText::End() {
  Text << "ET\n" << Strokes.Bytes << "Q\n";
  Strokes.Bytes.clear();
  RunEnd = std::string::npos;
  std::string page = std::exchange(Text.Bytes, {});
  // The next page is likely as long: room for it at once rather than grown step by step.
  Text.Bytes.reserve(page.size());
  return page;
}
