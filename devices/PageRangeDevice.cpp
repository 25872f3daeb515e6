// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/PageRangeDevice.h"

#include <algorithm>

#include "platform/Errors.h"

PageRangeDevice::PageRangeDevice(std::unique_ptr<PrintDevice> inner, Ranges pages)
    : Inner(std::move(inner)), Pages(std::move(pages)) {}

// A linear scan, so ranges may overlap or come in any order; an empty list chooses no page, and
// EndDoc then throws.
bool PageRangeDevice::Chosen(int page) const {
  return std::any_of(Pages.begin(), Pages.end(),
                     [page](const auto& r) { return page >= r.first && page <= r.second; });
}

// The inner document opens only at the first chosen page, so a range that the report never
// reaches sends nothing at all.
void PageRangeDevice::Enter(int page) {
  // Counts skipped pages too, since PageSent, TextOut and EndDoc's message read it. With ranges
  // 2-3 and 7-7, page 2 opens the inner document, and 3 and 7 each add a page.
  Page = page;
  if (!Chosen(page)) return;
  if (!InnerOpen) {
    Inner->BeginDoc(Title);
    // Set only once BeginDoc has returned: if it throws, AbortDoc leaves the inner device alone.
    InnerOpen = true;
  } else {
    Inner->NewPage();
  }
  ++PagesSent;
}

void PageRangeDevice::BeginDoc(const std::string& title) {
  Title = title;
  PagesSent = 0;
  InnerOpen = false;
  Enter(1);
}

void PageRangeDevice::NewPage() { Enter(Page + 1); }

void PageRangeDevice::TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x,
                              int32_t y, std::string_view bytes) {
  if (Chosen(Page)) Inner->TextOut(font, metrics, x, y, bytes);
}

void PageRangeDevice::EndDoc() {
  if (!InnerOpen)
    throw EPrinter("The report has only " + std::to_string(Page) +
                   (Page == 1 ? " page" : " pages") + ", so none of the chosen pages was printed");
  // Cleared first, so an AbortDoc after a failed inner EndDoc does nothing.
  InnerOpen = false;
  Inner->EndDoc();
}

void PageRangeDevice::AbortDoc() noexcept {
  if (!InnerOpen) return;
  InnerOpen = false;
  Inner->AbortDoc();
}
