// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/PdfPageText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace {

// The two upper-case hex digits of every byte: glyph ids are most of a page's bytes.
constexpr auto HexPairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (size_t b = 0; b < 256; ++b) pairs[b] = {digits[b >> 4], digits[b & 15]};
  return pairs;
}();

}  // namespace

void PdfPageText::Begin(double left, double top) {
  Text.Bytes.clear();
  Strokes.Bytes.clear();
  LineX = LineY = 0;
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
  if (shifts.empty()) {
    // The page's bulk: room made once and the whole operator written in place, as
    // "dx dy Td<glyphs>Tj".
    constexpr size_t number = 20;  // an int64_t's digits and sign
    std::string& bytes = Text.Bytes;
    const size_t at = bytes.size();
    bytes.resize(at + 2 * number + 9 + 4 * glyphs.size());
    char* out = bytes.data() + at;
    out = std::to_chars(out, out + number, dx).ptr;
    *out++ = ' ';
    out = std::to_chars(out, out + number, dy).ptr;
    out = std::copy_n(" Td<", 4, out);
    for (const uint16_t g : glyphs) {
      const auto& high = HexPairs[g >> 8];
      const auto& low = HexPairs[g & 0xFF];
      out[0] = high[0];
      out[1] = high[1];
      out[2] = low[0];
      out[3] = low[1];
      out += 4;
    }
    out = std::copy_n(">Tj\n", 4, out);
    bytes.resize(size_t(out - bytes.data()));
    return;
  }
  Text << dx << ' ' << dy << " Td";
  Text << "[<";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    Text.AppendHex16(glyphs[i]);
    if (shifts[i] != 0) Text << '>' << shifts[i] << '<';
  }
  Text << ">]TJ\n";
}

void PdfPageText::Underline(int64_t x, double top, int64_t width, double thickness) {
  Strokes << x << ' ' << top << ' ' << width << ' ' << thickness << " re f\n";
}

std::string PdfPageText::End() {
  Text << "ET\n" << Strokes.Bytes << "Q\n";
  Strokes.Bytes.clear();
  std::string page = std::exchange(Text.Bytes, {});
  // The next page is likely as long: room for it at once rather than grown step by step.
  Text.Bytes.reserve(page.size());
  return page;
}
