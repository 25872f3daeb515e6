// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/PrintDevice.h"

// Prints only the chosen pages of a document that is still laid out whole from page 1, so page
// numbers and breaks stay where they would be. Every other page is measured as usual and drawn
// nowhere.
class PageRangeDevice : public PrintDevice {
 public:
  // Inclusive page intervals, counted from 1.
  using Ranges = std::vector<std::pair<int, int>>;
  PageRangeDevice(std::unique_ptr<PrintDevice> inner, Ranges pages);

  int32_t PageWidth() const override { return Inner->PageWidth(); }
  int32_t PageHeight() const override { return Inner->PageHeight(); }
  void NameDocument(const std::string& name) override { Inner->NameDocument(name); }
  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  bool PageSent() const override { return Chosen(Page); }
  // Raises EPrinter, sending nothing, when the document ended before the first chosen page.
  void EndDoc() override;
  void AbortDoc() noexcept override;
  FontMetrics Metrics(const FontSpec& font) override { return Inner->Metrics(font); }
  void WatchCancel(const std::atomic<bool>* flag) override {
    PrintDevice::WatchCancel(flag);
    Inner->WatchCancel(flag);
  }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override;

 private:
  bool Chosen(int page) const;
  void Enter(int page);

  std::unique_ptr<PrintDevice> Inner;
  Ranges Pages;
  std::string Title;
  int Page = 0;       // the page being laid out
  int PagesSent = 0;  // pages begun on the inner device
  bool InnerOpen = false;
};
