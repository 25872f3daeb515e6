// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

enum class TFontStyle : uint8_t { fsBold = 1, fsUnderline = 2 };
constexpr TFontStyle fsBold = TFontStyle::fsBold;
constexpr TFontStyle fsUnderline = TFontStyle::fsUnderline;

// A set of TFontStyle values, as the canvas font's Style property holds it.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(TFontStyle s) : Bits(static_cast<uint8_t>(s)) {}
  constexpr bool Contains(TFontStyle s) const { return Bits & static_cast<uint8_t>(s); }
  constexpr TFontStyles operator+(TFontStyles o) const { return FromBits(Bits | o.Bits); }
  constexpr TFontStyles operator-(TFontStyles o) const { return FromBits(Bits & ~o.Bits); }
  constexpr bool operator==(const TFontStyles&) const = default;
  constexpr uint8_t ToBits() const { return Bits; }
  static constexpr TFontStyles FromBits(uint8_t b) {
    TFontStyles s;
    s.Bits = b & 3;
    return s;
  }

 private:
  uint8_t Bits = 0;
};

// Whether two font names are the same. They are short and compared for every run of text, so
// names of 8 to 16 bytes are compared as two overlapping words rather than through memcmp.
inline bool SameFontName(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8 || n > 16) return a == b;
  uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a.data(), 8);
  std::memcpy(&a1, a.data() + n - 8, 8);
  std::memcpy(&b0, b.data(), 8);
  std::memcpy(&b1, b.data() + n - 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// The one face reports are printed in, as the printer and its devices ask for it.
inline constexpr const char* ReportFaceName = "Courier New";

struct FontSpec {
  std::string Name;
  int Size = 0;  // points
  TFontStyles Style;
  bool operator==(const FontSpec&) const = default;
};

// Whole device units, as the measuring functions report them: every byte advances by its own
// rounded width, so the extent of a run is the sum of its bytes' advances.
struct FontMetrics {
  std::array<int32_t, 256> Advance{};
  int32_t Height = 0;  // cell height: ascent + descent
  int32_t Ascent = 0;
  int32_t AveCharWidth = 0;
};

// A character beyond the code page takes the cells of the blank's advance (ReportCharacters.h).
int64_t CarriedTextExtent(const FontMetrics& metrics, std::string_view text);

// The extent of a run as measuring reports it: the sum of its characters' advances.
inline int64_t TextExtent(const FontMetrics& metrics, std::string_view text) {
  int64_t width = 0;
  bool carried = false;
  for (const char c : text) {
    width += metrics.Advance[static_cast<unsigned char>(c)];
    carried |= c == '\x1A';
  }
  return carried ? CarriedTextExtent(metrics, text) : width;
}

// What draws the pages: the recorder, a PDF file, or a print queue. TPrinter owns one and keeps
// the document state; a device only has to do its own work.
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual int32_t PageWidth() const = 0;
  virtual int32_t PageHeight() const = 0;
  // What the next document is about, in UTF-8 (the report's file name), for what names it outside
  // the page: a PDF's title, a queue's job name. Empty: the title alone.
  virtual void NameDocument(const std::string& /*name*/) {}
  virtual void BeginDoc(const std::string& title) = 0;
  virtual void NewPage() = 0;
  // Whether the page being laid out goes to paper; a page range leaves the others out.
  virtual bool PageSent() const { return true; }
  virtual void EndDoc() = 0;
  // Drops a document that failed half-way; must not throw.
  virtual void AbortDoc() noexcept = 0;
  virtual FontMetrics Metrics(const FontSpec& font) = 0;
  // Whether some face draws the character beyond the code page; one that none does prints as "?".
  virtual bool HasGlyph(char32_t /*c*/) { return true; }
  // Top-left of the first character cell at (x, y); glyphs placed by metrics' advances.
  virtual void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
                       std::string_view bytes) = 0;

  // The job's cancel flag (nullptr: none). Ending a long document takes a while (the last pages
  // compressed, the file written, the queue reached), so a device that commits looks at the flag
  // once more just before it does; a device that wraps another passes the flag on.
  virtual void WatchCancel(const std::atomic<bool>* flag) { CancelFlag = flag; }

 protected:
  bool CancelRequested() const noexcept {
    return CancelFlag && CancelFlag->load(std::memory_order_relaxed);
  }
  const std::atomic<bool>* WatchedCancel() const noexcept { return CancelFlag; }

 private:
  const std::atomic<bool>* CancelFlag = nullptr;
};
