// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/PrintDevice.h"

// Lays pages out exactly as another device would and draws nothing: the markup check's device,
// which only counts the pages.
class MeasuringDevice : public PrintDevice {
 public:
  // Page size and metrics come from metricsFrom, which is never asked to draw.
  explicit MeasuringDevice(std::unique_ptr<PrintDevice> metricsFrom);

  // Pages begun in the last document.
  int Pages() const { return PageCount; }

  int32_t PageWidth() const override { return MetricsFrom->PageWidth(); }
  int32_t PageHeight() const override { return MetricsFrom->PageHeight(); }
  void BeginDoc(const std::string&) override { PageCount = 1; }
  void NewPage() override { ++PageCount; }
  void EndDoc() override {}
  void AbortDoc() noexcept override {}
  FontMetrics Metrics(const FontSpec& font) override { return MetricsFrom->Metrics(font); }
  bool HasGlyph(char32_t c) override { return MetricsFrom->HasGlyph(c); }
  void TextOut(const FontSpec&, const FontMetrics&, int32_t, int32_t, std::string_view) override {}

 private:
  std::unique_ptr<PrintDevice> MetricsFrom;
  int PageCount = 0;
};
