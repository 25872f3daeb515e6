#include "platform/devices/QueueDevice.h"

#include <cups/cups.h>

#include <QTemporaryDir>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace {

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// A destination as CUPS knows it, freed however the caller leaves.
class Destination {
 public:
  // "queue" or "queue/instance"
  explicit Destination(const QString& name) {
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
    Dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                            instance.isEmpty() ? nullptr : instance.constData());
  }
  ~Destination() {
    if (Dest) cupsFreeDests(1, Dest);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  cups_dest_t* Dest = nullptr;
};

std::unique_ptr<Destination> RequireQueue(const QString& queue) {
  // An empty name would mean the default queue to CUPS, and the user chose none.
  if (queue.isEmpty()) throw EPrinter("No printer was chosen");
  auto destination = std::make_unique<Destination>(queue);
  if (!destination->Dest) throw EPrinter("Printer " + Utf8(queue) + " not found");
  return destination;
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

// The queue's own unprintable margins for this paper, as its driver describes them.
QPageLayout QueueLayout(const QString& queue, const QPageSize& paper) {
  const std::unique_ptr<Destination> destination = RequireQueue(queue);
  QMarginsF margins;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination->Dest)) {
    cups_size_t size{};
    if (cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, destination->Dest, info,
                               MediaName(paper).constData(), CUPS_MEDIA_FLAGS_DEFAULT, &size))
      margins = QMarginsF(size.left, size.top, size.right, size.bottom) / 100.0;  // mm
    cupsFreeDestInfo(info);
  }
  return QPageLayout(paper, QPageLayout::Portrait, margins, QPageLayout::Millimeter, QMarginsF());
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

QueueDevice::QueueDevice(QString queue, const QPageLayout& layout,
                         std::vector<JobOption> jobOptions)
    : Name(std::move(queue)),
      JobOptions(std::move(jobOptions)),
      Layout(WithBorder(layout)),
      Pages(QString(), Layout) {
  RequireQueue(Name);
}

QueueDevice::QueueDevice(const QString& queue, const QPageSize& paper)
    : QueueDevice(queue, QueueLayout(queue, paper), {}) {}

QPageLayout QueueDevice::WithBorder(QPageLayout layout) {
  if (layout.margins(QPageLayout::Point).isNull()) {
    layout.setMinimumMargins(QMarginsF());
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(PdfDevice::DefaultInset());
  }
  return layout;
}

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
  Options options;
  // The user's saved defaults for the queue (lpoptions) first, the dialog's choices over them.
  if (const Destination destination(Name); destination.Dest) {
    for (int i = 0; i < destination.Dest->num_options; ++i)
      options.Add(destination.Dest->options[i].name, destination.Dest->options[i].value);
  }
  for (const auto& [name, value] : JobOptions) options.Add(name.c_str(), value.c_str());
  options.Add("media", MediaName(Layout.pageSize()).constData());
  const int job =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), pdfFile.toUtf8().constData(),
                     Cp1252ToQString(Title).toUtf8().constData(), options.Count, options.List);
  if (job == 0)
    throw EPrinter("The printer " + Utf8(Name) +
                   " did not accept the job: " + cupsLastErrorString());
}
