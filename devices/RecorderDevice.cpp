// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/RecorderDevice.h"

#include <charconv>
#include <iterator>

#include "platform/Hex.h"
#include "platform/ReportCharacters.h"

namespace {
// Numbers the same whatever locale the stream carries.
std::string N(int32_t value) { return std::to_string(value); }
}  // namespace

std::map<int, RecorderDevice::FixedSize> RecorderDevice::DefaultSizes() {
  return {{7, {35, 65, 35}}, {10, {50, 95, 50}}, {12, {60, 113, 60}}};
}

RecorderDevice::RecorderDevice(std::ostream& out, int32_t pageWidth, int32_t pageHeight)
    : RecorderDevice(out, pageWidth, pageHeight, DefaultSizes()) {}

RecorderDevice::RecorderDevice(std::ostream& out, int32_t pageWidth, int32_t pageHeight,
                               std::map<int, FixedSize> sizes)
    : Out(out), Width(pageWidth), Height(pageHeight), Sizes(std::move(sizes)) {
  // Metrics steps back from the end of the table for a size above the largest, which needs at
  // least one entry, so an empty table is replaced here.
  if (Sizes.empty()) Sizes = DefaultSizes();
}

// Width and Height stay 0 and Sizes stays empty here; PageWidth, PageHeight and Metrics each test
// MetricsFrom before they touch them.
RecorderDevice::RecorderDevice(std::ostream& out, std::unique_ptr<PrintDevice> metricsFrom)
    : Out(out), MetricsFrom(std::move(metricsFrom)) {}

int32_t RecorderDevice::PageWidth() const { return MetricsFrom ? MetricsFrom->PageWidth() : Width; }

int32_t RecorderDevice::PageHeight() const {
  return MetricsFrom ? MetricsFrom->PageHeight() : Height;
}

void RecorderDevice::BeginDoc(const std::string& title) {
  // Page 1 is open from the start and gets no line of its own, so the first NewPage writes "page
  // 2".
  Page = 1;
  // Measured first: a face refused leaves no trace of a job.
  std::string fonts;
  // Six font lines, regular before bold for each size, giving the blank's advance, the height and
  // the average width.
  for (int size : {7, 10, 12}) {
    for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}}) {
      const FontMetrics m = Metrics(FontSpec{ReportFaceName, size, style});
      fonts += "font " + N(size) + ' ' + StyleName(style) + ' ' + N(m.Advance[' ']) + ' ' +
               N(m.Height) + ' ' + N(m.AveCharWidth) + '\n';
    }
  }
  Out << "job " << Quote(title) << ' ' << N(PageWidth()) << ' ' << N(PageHeight()) << '\n' << fonts;
}

void RecorderDevice::NewPage() { Out << "page " << N(++Page) << '\n'; }

void RecorderDevice::EndDoc() { Out << "end\n"; }

// Nothing is written, so the trace of a dropped job ends without the "end" line that EndDoc
// writes.
void RecorderDevice::AbortDoc() noexcept {}

FontMetrics RecorderDevice::Metrics(const FontSpec& font) {
  if (MetricsFrom) return MetricsFrom->Metrics(font);
  // An unlisted size measures as the nearest listed one.
  auto it = Sizes.lower_bound(font.Size);
  // Above the largest listed size: with the default table, 14 measures as 12.
  if (it == Sizes.end()) {
    it = std::prev(Sizes.end());
  } else if (it != Sizes.begin() && it->first != font.Size) {
    auto below = std::prev(it);
    // A tie goes to the smaller size. With the default table 11 is one away from both 10 and 12
    // and measures as 10, while 9 is two from 7 and one from 10 and also measures as 10.
    if (font.Size - below->first <= it->first - font.Size) it = below;
  }
  const FixedSize& fixed = it->second;
  FontMetrics m;
  m.Advance.fill(fixed.Advance);
  m.Height = fixed.Height;
  // Four fifths of the height in whole units, rounded down: 113 gives 452 / 5 = 90.
  m.Ascent = fixed.Height * 4 / 5;
  m.AveCharWidth = fixed.AveCharWidth;
  return m;
}

void RecorderDevice::TextOut(const FontSpec& font, const FontMetrics&, int32_t x, int32_t y,
                             std::string_view bytes) {
  // One write per line: the trace of a long report is millions of lines.
  Line.assign("text ");
  AppendNumber(Line, x);
  Line += ' ';
  AppendNumber(Line, y);
  Line += ' ';
  AppendNumber(Line, font.Size);
  Line += ' ';
  Line += StyleName(font.Style);
  Line += ' ';
  AppendQuoted(Line, bytes);
  Line += '\n';
  Out.write(Line.data(), static_cast<std::streamsize>(Line.size()));
}

void RecorderDevice::AppendNumber(std::string& to, int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of room
  // and its error code is not looked at.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  to.append(digits, end);
}

void RecorderDevice::AppendQuoted(std::string& to, std::string_view bytes) {
  to += '"';
  for (size_t at = 0; at < bytes.size(); ++at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c == '"' || c == '\\') {
      to += '\\';
      to += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7E) {
      // A mark for which CarriedLength gives 0 falls through to the \x form, like other bytes
      // outside the printable range.
      if (const size_t carried = c == uint8_t(CharacterMark) ? CarriedLength(bytes, at) : 0) {
        to += "\\u{";
        const char32_t code = CharacterAt(bytes, at).Code;
        // At least four digits, more only when the code needs them: 0x2500 gets four, 0x1F600
        // five, 0x10FFFF six.
        AppendHex(to, code, code > 0xFFFF ? (code > 0xFFFFF ? 6 : 5) : 4, false);
        to += '}';
        // The loop's own ++at steps over the last byte of the sequence.
        at += carried - 1;
        continue;
      }
      to += "\\x";
      AppendHex(to, c, 2, false);
    } else {
      to += static_cast<char>(c);
    }
  }
  to += '"';
}

std::string RecorderDevice::Quote(std::string_view bytes) {
  std::string quoted;
  AppendQuoted(quoted, bytes);
  return quoted;
}

const char* RecorderDevice::StyleName(TFontStyles style) {
  const bool bold = style.Contains(fsBold);
  const bool underline = style.Contains(fsUnderline);
  if (bold && underline) return "bold+underline";
  if (bold) return "bold";
  if (underline) return "underline";
  return "regular";
}
