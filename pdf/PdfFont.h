// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

class PdfDeflater;
class PdfWriter;
class TrueTypeFont;

// One TrueType face as a composite font of one document: a Type0 font shown by glyph id
// (Identity-H), its CIDFontType2 with the widths of the glyphs shown, the descriptor, the font
// program cut to those glyphs, and a ToUnicode map back to the characters shown. A simple
// TrueType font comes back from a print system's trip through PostScript with some glyphs as
// bitmaps; one font for every size of a face keeps fonts of one name from clashing there.
class PdfFont {
 public:
  explicit PdfFont(std::shared_ptr<const TrueTypeFont> face);

  // The code-page bytes the document shows in this font.
  void Show(std::string_view bytes) {
    for (const char c : bytes) Show(uint8_t(c));
  }
  void Show(uint8_t byte) { Used[byte] = true; }
  // A glyph shown for a character beyond the code page, with the width the document gives it in
  // thousandths of an em; the first character a glyph shows is the one it reads back as.
  void Show(uint16_t glyph, char32_t c, double width) {
    Extra.try_emplace(glyph, std::pair{c, width});
  }
  // The Type0 font as object `id`, then its parts; the program is subset and compressed here,
  // once for the document.
  void Write(PdfWriter& out, int id, PdfDeflater& deflater) const;

 private:
  std::shared_ptr<const TrueTypeFont> Face;
  std::array<bool, 256> Used{};
  std::unordered_map<uint16_t, std::pair<char32_t, double>> Extra;
};
