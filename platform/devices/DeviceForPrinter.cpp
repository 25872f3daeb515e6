#include "platform/devices/DeviceForPrinter.h"

#include <QPrinter>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/devices/PdfDevice.h"
#include "platform/devices/QueueDevice.h"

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

// The dialog's choices as CUPS job options; the paper goes with the layout.
std::vector<QueueDevice::JobOption> JobOptions(const QPrinter& printer) {
  return {
      {"copies", std::to_string(std::max(1, printer.copyCount()))},
      {"sides", SidesName(printer.duplex(), printer.pageLayout().orientation())},
  };
}

}  // namespace

std::unique_ptr<PrintDevice> DeviceForPrinter(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return std::make_unique<PdfDevice>(printer.outputFileName(),
                                       QueueDevice::WithBorder(PaperFor(printer.pageLayout())));
  return std::make_unique<QueueDevice>(printer.printerName(), PaperFor(printer.pageLayout()),
                                       JobOptions(printer));
}
