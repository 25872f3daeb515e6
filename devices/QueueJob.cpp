// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/QueueJob.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "devices/CupsLibrary.h"
#include "platform/Errors.h"

namespace {

// How often a wait on the job's connection looks at the cancel flag. libcups waits out a signal
// by itself (it retries poll() after EINTR), so these looks are what ends a wait on a print
// system that stopped answering.
constexpr double WaitSlice = 0.25;  // seconds
// A connection is tried in slices for the same reason, up to the time libcups gives its own.
constexpr int ConnectSliceMs = 250;
constexpr int ConnectTimeoutMs = 30000;
// What a cancel may add to a run that is ending: enough for a print system that answers, short
// enough that one that does not still lets the run end within a second of the signal.
constexpr auto CancelBudget = std::chrono::milliseconds(400);

using Clock = std::chrono::steady_clock;

int BeforeDeadline(http_t*, void* deadline) {
  return Clock::now() < *static_cast<const Clock::time_point*>(deadline);
}

// The options of a CUPS option list, freed however the job ends.
class Options {
 public:
  explicit Options(const std::vector<QueueJob::Option>& options) {
    for (const auto& [name, value] : options)
      Count = CupsLibrary::Get().AddOption(name.c_str(), value.c_str(), Count, &List);
  }
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  ~Options() {
    if (List) CupsLibrary::Get().FreeOptions(Count, List);
  }
  int Count = 0;
  cups_option_t* List = nullptr;
};

}  // namespace

QueueJob::QueueJob(QString shownName, std::string queue, const std::string& title,
                   const std::vector<Option>& options, const std::atomic<bool>* cancel)
    : ShownName(std::move(shownName)), Queue(std::move(queue)), Cancel(cancel) {
  const CupsLibrary& cups = CupsLibrary::Get();
  try {
    // The server libcups is set up for (CUPS_SERVER, client.conf), as for its default
    // connection, but a connection of the job's own, so that its waits are the job's to end.
    Http = cups.Connect2(cups.Server(), cups.Port(), nullptr, AF_UNSPEC, cups.Encryption(), 1, 0,
                         nullptr);
    if (!Http) Refused();
    for (int waited = 0;; waited += ConnectSliceMs) {
      if (Cancelled()) throw EAbort();
      if (cups.Reconnect2(Http, ConnectSliceMs, nullptr) == 0) break;
      const int error = cups.Error(Http);
      if (error != ETIMEDOUT || waited + ConnectSliceMs >= ConnectTimeoutMs)
        throw EPrinter("The printer " + ShownName.toStdString() +
                       " did not accept the job: " + std::strerror(error));
    }
    cups.SetTimeout(Http, WaitSlice, KeepWaiting, this);
    const Options list(options);
    JobId = cups.CreateJob(Http, Queue.c_str(), title.c_str(), list.Count, list.List);
    if (JobId == 0) Refused();
    if (cups.StartDocument(Http, Queue.c_str(), JobId, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
      Refused();
  } catch (...) {
    CancelUnfinished();
    throw;
  }
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QueueJob::~QueueJob() { CancelUnfinished(); }

void QueueJob::Refused() const {
  if (Cancelled()) throw EAbort();
  throw EPrinter("The printer " + ShownName.toStdString() +
                 " did not accept the job: " + CupsLibrary::Get().LastErrorString());
}

int QueueJob::KeepWaiting(http_t*, void* data) {
  auto* job = static_cast<QueueJob*>(data);
  if (!job->Cancelled()) return 1;
  job->Unanswered = true;
  return 0;
}

qint64 QueueJob::writeData(const char* data, qint64 size) {
  // Looked at before each write as well: a write the socket takes at once never waits.
  if (Cancelled()) {
    setErrorString(QStringLiteral("The job was cancelled"));
    return -1;
  }
  if (CupsLibrary::Get().WriteRequestData(Http, data, size_t(size)) != HTTP_STATUS_CONTINUE) {
    setErrorString(QStringLiteral("The printer %1 did not accept the job: %2")
                       .arg(ShownName, QString::fromUtf8(CupsLibrary::Get().LastErrorString())));
    return -1;
  }
  return size;
}

void QueueJob::Finish() {
  if (Cancelled()) throw EAbort();
  if (CupsLibrary::Get().FinishDocument(Http, Queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
    Refused();
  Finished = true;
  close();
}

void QueueJob::CancelUnfinished() noexcept {
  if (!Http) return;
  const CupsLibrary& cups = CupsLibrary::Get();
  // Closing the connection first leaves the document without its end, which the print system
  // never prints, whether or not the cancel below reaches it.
  cups.Close(Http);
  Http = nullptr;
  // A print system that left the job's connection unanswered until the cancel would not answer
  // a cancel in time either (libcups waits a second for it unasked), and it has no whole
  // document to print: the job stays unfinished there until its own time for that runs out.
  if (JobId == 0 || Finished || Unanswered) return;
  Clock::time_point deadline = Clock::now() + CancelBudget;
  http_t* http = cups.Connect2(cups.Server(), cups.Port(), nullptr, AF_UNSPEC, cups.Encryption(), 1,
                               int(CancelBudget.count() / 2), nullptr);
  if (!http) return;
  cups.SetTimeout(http, 0.1, BeforeDeadline, &deadline);
  cups.CancelJob2(http, Queue.c_str(), JobId, 0);
  cups.Close(http);
}
