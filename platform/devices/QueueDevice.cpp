// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/devices/QueueDevice.h"

#include <QTemporaryDir>
#include <cmath>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/devices/CupsLibrary.h"

namespace {

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// A destination as CUPS knows it, freed however the caller leaves.
class Destination {
 public:
  // "queue" or "queue/instance"
  explicit Destination(const QString& name) {
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
    Dest = CupsLibrary::Get().GetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                           instance.isEmpty() ? nullptr : instance.constData());
  }
  ~Destination() {
    if (Dest) CupsLibrary::Get().FreeDests(1, Dest);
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

// The queue's own unprintable margins for this paper, as its driver describes them; none when
// it does not say.
QMarginsF QueueMargins(const QString& queue, const std::string& media) {
  const std::unique_ptr<Destination> destination = RequireQueue(queue);
  QMarginsF margins;
  if (cups_dinfo_t* info = CupsLibrary::Get().CopyDestInfo(CUPS_HTTP_DEFAULT, destination->Dest)) {
    cups_size_t size{};
    if (CupsLibrary::Get().GetDestMediaByName(CUPS_HTTP_DEFAULT, destination->Dest, info,
                                              media.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
      // Hundredths of a millimetre to points, rounded up to hundredths as Qt's page layout
      // does for a print dialog's margins.
      const auto points = [](int v) { return std::ceil(v * 72.0 / 25.4) / 100.0; };
      margins =
          QMarginsF(points(size.left), points(size.top), points(size.right), points(size.bottom));
    }
    CupsLibrary::Get().FreeDestInfo(info);
  }
  return margins;
}

// The options of a CUPS option list, freed however the submission ends.
class Options {
 public:
  Options() = default;
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  ~Options() {
    if (List) CupsLibrary::Get().FreeOptions(Count, List);
  }
  void Add(const char* name, const char* value) {
    Count = CupsLibrary::Get().AddOption(name, value, Count, &List);
  }
  int Count = 0;
  cups_option_t* List = nullptr;
};

}  // namespace

QueueDevice::QueueDevice(QString queue, const PaperLayout& paper, std::vector<JobOption> jobOptions)
    : Name(std::move(queue)),
      JobOptions(std::move(jobOptions)),
      Paper(WithBorder(paper)),
      Pages(QString(), Paper) {
  RequireQueue(Name);
}

QueueDevice::QueueDevice(const QString& queue, const PaperLayout& paper)
    : QueueDevice(queue, PaperLayout{paper.Paper, QueueMargins(queue, paper.Media), paper.Media},
                  {}) {}

PaperLayout QueueDevice::WithBorder(PaperLayout paper) {
  if (paper.Inset.isNull()) paper.Inset = PaperLayout::DefaultInset();
  return paper;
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
  if (CancelRequested()) throw EAbort();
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
  if (!Paper.Media.empty()) options.Add("media", Paper.Media.c_str());
  const int job = CupsLibrary::Get().PrintFile2(
      CUPS_HTTP_DEFAULT, queue.constData(), pdfFile.toUtf8().constData(),
      Pages.FullTitle(Title).toUtf8().constData(), options.Count, options.List);
  if (job == 0)
    throw EPrinter("The printer " + Utf8(Name) +
                   " did not accept the job: " + CupsLibrary::Get().LastErrorString());
}
