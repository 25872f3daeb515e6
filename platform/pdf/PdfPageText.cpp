#include "platform/pdf/PdfPageText.h"

#include <utility>

#include "platform/Hex.h"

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
  Text << x - LineX << ' ' << LineY - baseline << " Td";
  LineX = x;
  LineY = baseline;
  if (shifts.empty()) {
    // The page's bulk: written in place rather than glyph by glyph.
    Text << '<';
    const size_t at = Text.Bytes.size();
    Text.Bytes.resize(at + 4 * glyphs.size());
    char* out = Text.Bytes.data() + at;
    for (const uint16_t g : glyphs) out = WriteHex(out, g, 4, true);
    Text << ">Tj\n";
    return;
  }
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
