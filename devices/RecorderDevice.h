// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/PrintDevice.h"

// Writes every surface call as a line of trace format 1, so a print job can be read and compared
// as text. With fixed metrics it serves the tests; wrapped around another device's metrics it is
// the renderer's --trace.
class RecorderDevice : public PrintDevice {
 public:
  // Every byte of a size advances the same; bold measures as regular.
  struct FixedSize {
    int32_t Advance;
    int32_t Height;
    int32_t AveCharWidth;
  };
  // 7 pt 35/65/35, 10 pt 50/95/50, 12 pt 60/113/60.
  static std::map<int, FixedSize> DefaultSizes();

  RecorderDevice(std::ostream& out, int32_t pageWidth, int32_t pageHeight);
  RecorderDevice(std::ostream& out, int32_t pageWidth, int32_t pageHeight,
                 std::map<int, FixedSize> sizes);
  // Page size and metrics come from metricsFrom, which is never asked to draw.
  RecorderDevice(std::ostream& out, std::unique_ptr<PrintDevice> metricsFrom);

  int32_t PageWidth() const override;
  int32_t PageHeight() const override;
  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  void EndDoc() override;
  void AbortDoc() noexcept override;
  FontMetrics Metrics(const FontSpec& font) override;
  bool HasGlyph(char32_t c) override { return !MetricsFrom || MetricsFrom->HasGlyph(c); }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override;

  // A string field of the trace: quoted, with '"' and '\' escaped and bytes outside 0x20..0x7E
  // as \xHH.
  static std::string Quote(std::string_view bytes);
  // regular, bold, underline or bold+underline
  static const char* StyleName(TFontStyles style);

 private:
  static void AppendNumber(std::string& to, int32_t value);
  static void AppendQuoted(std::string& to, std::string_view bytes);
  std::string Line;

  std::ostream& Out;
  int32_t Width = 0;
  int32_t Height = 0;
  std::map<int, FixedSize> Sizes;
  std::unique_ptr<PrintDevice> MetricsFrom;
  int32_t Page = 0;
};
