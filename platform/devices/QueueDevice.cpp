#include "platform/devices/QueueDevice.h"

#include <cups/cups.h>

#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/devices/PageRangeDevice.h"

namespace {

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

void RequireQueue(const QString& queue) {
  // Qt would quietly print on the default queue instead of one that does not exist.
  if (queue.isEmpty()) throw EPrinter("No printer was chosen");
  if (QPrinterInfo::printerInfo(queue).isNull())
    throw EPrinter("Printer " + Utf8(queue) + " not found");
}

// A queue that reports no unprintable border still gets the one a PDF has, so both lay out
// the same page.
QPageLayout WithBorder(QPageLayout layout) {
  if (layout.margins(QPageLayout::Point).isNull()) {
    layout.setMinimumMargins(QMarginsF());
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(PdfDevice::DefaultInset());
  }
  return layout;
}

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

// The options of a CUPS option list, freed however the submission ends.
class Options {
 public:
  Options() = default;
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  ~Options() { cupsFreeOptions(Count, List); }
  void Add(const char* name, const char* value) {
    Count = cupsAddOption(name, value, Count, &List);
  }
  int Count = 0;
  cups_option_t* List = nullptr;
};

}  // namespace

QueueDevice::QueueDevice(QString queue, const QPageLayout& layout, std::optional<int> copies,
                         std::optional<QPrinter::DuplexMode> duplex)
    : Name(std::move(queue)),
      Copies(copies),
      Duplex(duplex),
      Layout(WithBorder(layout)),
      Pages(QString(), Layout) {
  RequireQueue(Name);
}

QueueDevice::QueueDevice(const QPrinter& printer)
    : QueueDevice(printer.printerName(), printer.pageLayout(), printer.copyCount(),
                  printer.duplex()) {
  Choices = JobOptions(printer);
}

QueueDevice::OptionList QueueDevice::JobOptions(const QPrinter& printer) {
  OptionList options;
  // Qt keeps the choices of its CUPS pages (pages per sheet and their order, page set, the
  // "Pages" range the print system applies, job hold, priority, billing, banners and the
  // printer's own advanced options) only in its print engine, as name and value pairs under
  // this key; there is no public accessor for them.
  constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList pairs = engine->property(CupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
      if (!pairs[i].isEmpty() && !pairs[i + 1].isEmpty())
        options.emplace_back(pairs[i].toUtf8(), pairs[i + 1].toUtf8());
  }
  // The rest through Qt's public accessors.
  if (printer.pageOrder() == QPrinter::LastPageFirst)
    options.emplace_back("outputorder", "reverse");
  if (printer.copyCount() > 1)
    options.emplace_back("multiple-document-handling",
                         printer.collateCopies() ? "separate-documents-collated-copies"
                                                 : "separate-documents-uncollated-copies");
  options.emplace_back("print-color-mode",
                       printer.colorMode() == QPrinter::GrayScale ? "monochrome" : "color");
  return options;
}

QueueDevice::QueueDevice(const QString& queue, const QPageSize& paper)
    : QueueDevice(
          queue,
          [&] {
            RequireQueue(queue);
            // The queue's own unprintable margins for this paper.
            QPrinter printer(QPrinterInfo::printerInfo(queue), QPrinter::HighResolution);
            printer.setPageSize(paper);
            return printer.pageLayout();
          }(),
          std::nullopt, std::nullopt) {}

QueueDevice::~QueueDevice() { AbortDoc(); }

void QueueDevice::BeginDoc(const std::string& title) {
  auto spool = std::make_unique<QTemporaryDir>();
  if (!spool->isValid())
    throw EPrinter("Cannot create a temporary folder for the print job: " +
                   Utf8(spool->errorString()));
  Pages.SetFileName(spool->filePath(QStringLiteral("job.pdf")));
  Pages.BeginDoc(title);
  Title = title;
  Spool = std::move(spool);
}

void QueueDevice::EndDoc() {
  // The temporary folder goes with this, whether the job is accepted or not.
  const std::unique_ptr<QTemporaryDir> spool = std::move(Spool);
  Pages.EndDoc();
  Submit(Pages.FileName());
}

void QueueDevice::AbortDoc() noexcept {
  Pages.AbortDoc();
  Spool.reset();
}

void QueueDevice::Submit(const QString& pdfFile) const {
  const QByteArray queue = Name.section(QLatin1Char('/'), 0, 0).toUtf8();
  const QByteArray instance = Name.section(QLatin1Char('/'), 1).toUtf8();
  Options options;
  // The user's saved defaults for the queue (lpoptions) first, the dialog's choices over them.
  if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                           instance.isEmpty() ? nullptr : instance.constData())) {
    for (int i = 0; i < dest->num_options; ++i)
      options.Add(dest->options[i].name, dest->options[i].value);
    cupsFreeDests(1, dest);
  }
  for (const auto& [name, value] : Choices) options.Add(name.constData(), value.constData());
  if (Copies) options.Add("copies", QByteArray::number(std::max(1, *Copies)).constData());
  options.Add("media", MediaName(Layout.pageSize()).constData());
  if (Duplex) options.Add("sides", SidesName(*Duplex, Layout.orientation()));
  const int job =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), pdfFile.toUtf8().constData(),
                     Cp1252ToQString(Title).toUtf8().constData(), options.Count, options.List);
  if (job == 0)
    throw EPrinter("The printer " + Utf8(Name) +
                   " did not accept the job: " + cupsLastErrorString());
}

std::unique_ptr<PrintDevice> DeviceForPrinter(const QPrinter& printer) {
  std::unique_ptr<PrintDevice> device;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    device =
        std::make_unique<PdfDevice>(printer.outputFileName(), WithBorder(printer.pageLayout()));
  else
    device = std::make_unique<QueueDevice>(printer);
  if (printer.printRange() != QPrinter::PageRange) return device;
  PageRangeDevice::Ranges pages;
  for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
    pages.emplace_back(range.from, range.to);
  if (pages.empty()) pages.emplace_back(printer.fromPage(), printer.toPage());
  return std::make_unique<PageRangeDevice>(std::move(device), std::move(pages));
}
