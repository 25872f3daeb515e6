// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pdf/PdfWriter.h"

// A face's glyph ids for the 256 code-page bytes, each as the one to four bytes that stand for it
// inside a literal string, made once so that a run is copied out byte by byte.
class GlyphCodes {
 public:
  GlyphCodes() = default;
  explicit GlyphCodes(const std::array<uint16_t, 256>& glyphs);
  char* Append(char* out, uint8_t b) const {
    // Four bytes always fit where a glyph may take four; only Length of them count.
    std::copy_n(Code[b].data(), 4, out);
    return out + Length[b];
  }

 private:
  std::array<std::array<char, 4>, 256> Code{};
  std::array<uint8_t, 256> Length{};
};

// One page's content stream: every run of text in one text object, one show operator per run,
// then the underline strokes, which a text object cannot hold. Positions are device units from
// the printable area's top-left, y downwards; the stream's matrix turns them into points.
class PdfPageText {
 public:
  // left, top: the printable area's top-left corner in points from the paper's bottom-left.
  void Begin(double left, double top);
  // Font resource /F<number> at an em of `em` device units, with the character spacing that
  // turns the font's own advances into ours.
  void SelectFont(int number, int em, double charSpacing);
  // One run of code-page bytes, its baseline starting at (x, baseline): the page's bulk.
  void Show(int64_t x, int64_t baseline, const GlyphCodes& codes, std::string_view bytes);
  // Whether the run shown last is still the last thing in the stream, so Continue may add to it.
  bool Continues() const { return RunEnd == Text.Bytes.size(); }
  // More of the run shown last, after `blanks` copies of the blank byte: the viewer's pen goes on
  // from where the run ended, with no move of its own.
  void Continue(const GlyphCodes& codes, int blanks, std::string_view bytes);
  // One run as glyph ids, each followed by its shift, in thousandths of an em against the pen
  // (as TJ reads it); 0 is none, and so is a missing one.
  void Show(int64_t x, int64_t baseline, std::span<const uint16_t> glyphs,
            std::span<const double> shifts);
  void Underline(int64_t x, double top, int64_t width, double thickness);
  // The finished stream; the next page begins afresh.
  std::string End();

 private:
  // Appends what `write` puts at the pointer it is given, at most `room` bytes, and marks the
  // end of a run there.
  template <typename Writer>
  void AppendRun(size_t room, const Writer& write);

  PdfText Text;
  PdfText Strokes;
  int64_t LineX = 0, LineY = 0;       // origin of the text line matrix
  size_t RunEnd = std::string::npos;  // where the last run's show operator ends
};
