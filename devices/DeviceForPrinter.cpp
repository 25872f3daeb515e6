// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/DeviceForPrinter.h"

#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <string>
#include <vector>

#include "devices/PageRangeDevice.h"
#include "devices/PdfDevice.h"
#include "devices/QueueDevice.h"

namespace {

const char* SidesName(QPrinter::DuplexMode duplex, QPageLayout::Orientation orientation) {
  switch (duplex) {
    case QPrinter::DuplexNone:
      return "one-sided";
    case QPrinter::DuplexLongSide:
      return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
      return "two-sided-short-edge";
    case QPrinter::DuplexAuto:
      break;
  }
  // Pages turn over their long side as read, whichever way they lie on the paper.
  return orientation == QPageLayout::Landscape ? "two-sided-short-edge" : "two-sided-long-edge";
}

// The print system's name for a paper size.
QByteArray MediaName(const QPageSize& paper) {
  switch (paper.id()) {
    case QPageSize::A3:
      return "iso_a3_297x420mm";
    case QPageSize::A4:
      return "iso_a4_210x297mm";
    case QPageSize::A5:
      return "iso_a5_148x210mm";
    case QPageSize::B5:
      return "iso_b5_176x250mm";
    case QPageSize::Letter:
      return "na_letter_8.5x11in";
    case QPageSize::Legal:
      return "na_legal_8.5x14in";
    case QPageSize::Executive:
      return "na_executive_7.25x10.5in";
    case QPageSize::Tabloid:
      return "na_ledger_11x17in";
    default: {
      const QSizeF mm = paper.size(QPageSize::Millimeter);
      return "custom_" + QByteArray::number(qRound(mm.width())) + "x" +
             QByteArray::number(qRound(mm.height())) + "mm_" +
             QByteArray::number(qRound(mm.width())) + "x" +
             QByteArray::number(qRound(mm.height())) + "mm";
    }
  }
}

// The dialog's page as the devices take it: Qt's whole points for the paper and margins.
PaperLayout PaperFor(const QPageLayout& layout) {
  return {layout.fullRectPoints().size(), layout.margins(QPageLayout::Point),
          MediaName(layout.pageSize()).toStdString()};
}

}  // namespace

std::vector<QueueDevice::JobOption> JobOptions(const QPrinter& printer) {
  std::vector<QueueDevice::JobOption> options;
  // Qt keeps the choices of its CUPS pages (pages per sheet and their order, page set, the
  // "Pages" range the print system applies, job hold, priority, billing, banners and the
  // printer's own advanced options) only in its print engine, as name and value pairs under
  // this key; there is no public accessor for them.
  constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList pairs = engine->property(CupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
      if (!pairs[i].isEmpty() && !pairs[i + 1].isEmpty())
        options.emplace_back(pairs[i].toStdString(), pairs[i + 1].toStdString());
  }
  // The rest through Qt's public accessors; the paper goes with the layout.
  if (printer.pageOrder() == QPrinter::LastPageFirst)
    options.emplace_back("outputorder", "reverse");
  if (printer.copyCount() > 1)
    options.emplace_back("multiple-document-handling",
                         printer.collateCopies() ? "separate-documents-collated-copies"
                                                 : "separate-documents-uncollated-copies");
  options.emplace_back("print-color-mode",
                       printer.colorMode() == QPrinter::GrayScale ? "monochrome" : "color");
  options.emplace_back("copies", std::to_string(std::max(1, printer.copyCount())));
  options.emplace_back("sides", SidesName(printer.duplex(), printer.pageLayout().orientation()));
  return options;
}

PaperLayout DefaultPrinterPaper() {
  const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
  if (queue.isNull()) return PaperLayout::A4();
  const QPrinter printer(queue, QPrinter::HighResolution);
  return QueueDevice::WithBorder(PaperFor(printer.pageLayout()));
}

std::unique_ptr<PrintDevice> DeviceForPrinter(const QPrinter& printer) {
  std::unique_ptr<PrintDevice> device;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    device = std::make_unique<PdfDevice>(printer.outputFileName(),
                                         QueueDevice::WithBorder(PaperFor(printer.pageLayout())));
  else
    device = std::make_unique<QueueDevice>(printer.printerName(), PaperFor(printer.pageLayout()),
                                           JobOptions(printer));
  if (printer.printRange() != QPrinter::PageRange) return device;
  PageRangeDevice::Ranges pages;
  for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
    pages.emplace_back(range.from, range.to);
  if (pages.empty()) pages.emplace_back(printer.fromPage(), printer.toPage());
  return std::make_unique<PageRangeDevice>(std::move(device), std::move(pages));
}
