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
                                       QueueDevice::WithBorder(printer.pageLayout()));
  return std::make_unique<QueueDevice>(printer.printerName(), printer.pageLayout(),
                                       JobOptions(printer));
}
