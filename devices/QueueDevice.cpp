// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/QueueDevice.h"

#include <cmath>
#include <utility>

#include "devices/CupsLibrary.h"
#include "devices/QueueJob.h"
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

}  // namespace

QueueDevice::QueueDevice(QString queue, const PaperLayout& paper, std::vector<JobOption> jobOptions)
    : Name(std::move(queue)), Paper(WithBorder(paper)), Pages(QString(), Paper) {
  // Taken now, so that beginning a job asks the print system nothing on a connection the run
  // cannot end.
  const std::unique_ptr<Destination> destination = RequireQueue(Name);
  for (int i = 0; i < destination->Dest->num_options; ++i)
    JobOptions.emplace_back(destination->Dest->options[i].name,
                            destination->Dest->options[i].value);
  JobOptions.insert(JobOptions.end(), std::make_move_iterator(jobOptions.begin()),
                    std::make_move_iterator(jobOptions.end()));
  if (!Paper.Media.empty()) JobOptions.emplace_back("media", Paper.Media);
}

QueueDevice::QueueDevice(const QString& queue, const PaperLayout& paper)
    : QueueDevice(queue, PaperLayout{paper.Paper, QueueMargins(queue, paper.Media), paper.Media},
                  {}) {}

PaperLayout QueueDevice::WithBorder(PaperLayout paper) {
  if (paper.Inset.isNull()) paper.Inset = PaperLayout::DefaultInset();
  return paper;
}

QueueDevice::~QueueDevice() { AbortDoc(); }

void QueueDevice::WatchCancel(const std::atomic<bool>* flag) {
  PrintDevice::WatchCancel(flag);
  Pages.WatchCancel(flag);
  Cancel = flag;
  if (Job) Job->WatchCancel(flag);
}

template <typename Step>
void QueueDevice::Streaming(Step step) {
  try {
    step();
  } catch (const EPrinter&) {
    if (CancelRequested()) throw EAbort();
    throw;
  }
}

void QueueDevice::BeginDoc(const std::string& title) {
  if (Job) throw EPrinter("A document is already being printed");
  const std::string jobTitle = Utf8(Pages.FullTitle(title));
  auto job = std::make_unique<QueueJob>(Name, Utf8(Name.section(QLatin1Char('/'), 0, 0)), jobTitle,
                                        JobOptions, Cancel);
  Pages.SetSink(job.get());
  try {
    Pages.BeginDoc(title);
  } catch (...) {
    Pages.SetSink(nullptr);
    throw;
  }
  Job = std::move(job);
}

void QueueDevice::NewPage() {
  Streaming([&] { Pages.NewPage(); });
}

void QueueDevice::EndDoc() {
  if (!Job) throw EPrinter("No document is being printed");
  try {
    Streaming([&] {
      Pages.EndDoc();
      if (CancelRequested()) throw EAbort();
      Job->Finish();
    });
  } catch (...) {
    AbortDoc();
    throw;
  }
  Job.reset();
  Pages.SetSink(nullptr);
}

void QueueDevice::AbortDoc() noexcept {
  Pages.AbortDoc();
  // Cancels the job unless its document was finished.
  Job.reset();
  Pages.SetSink(nullptr);
}
