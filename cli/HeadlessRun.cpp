// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/HeadlessRun.h"

#include <signal.h>

#include <cstdio>
#include <iostream>

#include "cli/Progress.h"
#include "engine/CustomPrinters.h"
#include "engine/PrintSession.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "platform/devices/MeasuringDevice.h"
#include "platform/devices/PdfDevice.h"
#include "platform/devices/QueueDevice.h"
#include "platform/devices/RecorderDevice.h"
#include "report/MarkupCheck.h"

namespace {

// The page count as the engine reports it, with how far through the report reading has come.
class ProgressWindows : public CustomPrinters::PrintJobWindows {
 public:
  ProgressWindows(Progress& progress, TTextFile* const& reading)
      : Shown(progress), Reading(reading) {}
  void SetStatusText(const std::string& text) override {
    Text = text;
    if (Visible) Show();
  }
  void ShowStatus() override {
    Visible = true;
    Show();
  }
  void HideStatus() override {
    Visible = false;
    Shown.Clear();
  }
  void DisableMainWindow() override {}
  void EnableMainWindow() override {}

 private:
  void Show() const { Shown.Page(Text, Reading ? Reading->ReadFraction() : -1); }
  Progress& Shown;
  TTextFile* const& Reading;
  bool Visible = false;
  std::string Text;
};

volatile sig_atomic_t PrinterChosen = 0;
volatile sig_atomic_t InterruptSignal = 0;

// Before printing the default action is right; while printing, the run is ended at the next
// surface call so that the document is dropped rather than left half-written.
void OnInterrupt(int signal) {
  if (!PrinterChosen) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  InterruptSignal = signal;
}

class InterruptHandlers {
 public:
  InterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < Count; ++i) sigaction(Signals[i], &action, &Previous[i]);
  }
  ~InterruptHandlers() {
    for (int i = 0; i < Count; ++i) sigaction(Signals[i], &Previous[i], nullptr);
    PrinterChosen = 0;
  }
  InterruptHandlers(const InterruptHandlers&) = delete;
  InterruptHandlers& operator=(const InterruptHandlers&) = delete;

 private:
  static constexpr int Count = 3;
  static constexpr int Signals[Count] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction Previous[Count] {};
};

class Interrupted : public Exception {
 public:
  Interrupted() : Exception("Interrupted") {}
};

// A line on standard error as it stands: findings are read by editors, not by people only.
void WriteError(const QString& text) {
  const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

}  // namespace

HeadlessRun::HeadlessRun(Options options, Progress& progress)
    : Opts(std::move(options)), Shown(progress) {}

HeadlessRun::~HeadlessRun() = default;

void HeadlessRun::Complain(const QString& text) { Progress::Message(text); }

QString HeadlessRun::DisplayName(const QString& report) {
  return report == QLatin1String("-") ? QStringLiteral("(standard input)") : report;
}

void HeadlessRun::ComplainAbout(const QString& text, bool aboutTheReport) const {
  if (!Opts.Name.isEmpty() && (aboutTheReport || Opts.NameEveryMessage))
    Complain(Opts.Name + QStringLiteral(": ") + text);
  else
    Complain(text);
}

int HeadlessRun::Execute() {
  ProgressWindows windows(Shown, Reading);
  int status = Printed;
  {
    PrintSession session(PrintSession::Hooks{&windows, [](uint32_t) {},
                                             [] {
                                               if (InterruptSignal) throw Interrupted();
                                             }});
    Session = &session;
    InterruptHandlers handlers;
    TMarkupCheck check;
    if (Opts.Output == Target::Check) SetObserver(&check);
    const RunResult result = ProcessReport();
    SetObserver(nullptr);
    Session = nullptr;
    Reading = nullptr;
    Shown.Clear();
    status = Opts.Output == Target::Check ? CheckStatus(result, check) : StatusOf(result);
    Measuring = nullptr;
  }
  if (InterruptSignal) {
    // The partial document is gone; end as the signal would have ended us.
    const int signal = InterruptSignal;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
  return status;
}

std::unique_ptr<PrintDevice> HeadlessRun::MakeDevice() {
  const PaperLayout& paper = Opts.Paper;
  switch (Opts.Output) {
    case Target::Queue:
      return std::make_unique<QueueDevice>(Opts.Destination, paper);
    case Target::Trace:
      // The trace measures exactly as the PDF would.
      return std::make_unique<RecorderDevice>(std::cout,
                                              std::make_unique<PdfDevice>(QString(), paper));
    case Target::Check:
      break;
    case Target::Pdf:
      return std::make_unique<PdfDevice>(Opts.Destination, paper);
  }
  // Laid out as the PDF would be, and nothing drawn.
  auto measuring = std::make_unique<MeasuringDevice>(std::make_unique<PdfDevice>(QString(), paper));
  Measuring = measuring.get();
  return measuring;
}

int HeadlessRun::StatusOf(const RunResult& result) {
  switch (result.End) {
    case RunEnd::Printed:
      if (Opts.Output == Target::Trace && !std::cout.flush()) {
        ComplainAbout(QStringLiteral("Cannot write the trace to standard output"), false);
        return OutputFailed;
      }
      return Printed;
    case RunEnd::Cancelled:
    case RunEnd::Refused:
      if (!result.Message.isEmpty()) ComplainAbout(result.Message, true);
      return Refused;
    case RunEnd::Failed:
      break;
  }
  try {
    std::rethrow_exception(result.Error);
  } catch (const Interrupted&) {
    return OutputFailed;
  } catch (const EInOutError&) {
    // The report itself could not be read.
    ComplainAbout(ErrorBoxText(result.Message), true);
    return Refused;
  } catch (...) {
    ComplainAbout(ErrorBoxText(result.Message), false);
    return OutputFailed;
  }
}

int HeadlessRun::CheckStatus(const RunResult& result, TMarkupCheck& check) {
  int pages = 0;
  switch (result.End) {
    case RunEnd::Printed:
      pages = Measuring ? Measuring->Pages() : 0;
      break;
    case RunEnd::Cancelled:
    case RunEnd::Refused:
      // With no marker line the check has said so in its own words.
      if (check.Errors() == 0) check.Refused(result.Message);
      break;
    case RunEnd::Failed:
      try {
        std::rethrow_exception(result.Error);
      } catch (const Interrupted&) {
        return OutputFailed;
      } catch (const EInOutError&) {
        check.Refused(ErrorBoxText(result.Message));
      } catch (...) {
        // Not the report's fault, so no finding: the check itself could not be done.
        ComplainAbout(ErrorBoxText(result.Message), true);
        return OutputFailed;
      }
      break;
  }
  const QString name = Opts.Name.isEmpty() ? DisplayName(Opts.Report) : Opts.Name;
  for (const MarkupFinding& finding : check.Findings()) WriteError(finding.Format(name));
  if (Opts.Summary)
    WriteError(QStringLiteral("%1: %2 pages, %3 errors, %4 warnings")
                   .arg(name)
                   .arg(pages)
                   .arg(check.Errors())
                   .arg(check.Warnings()));
  return check.Findings().empty() ? Printed : Refused;
}

bool HeadlessRun::RunPrintDialog() {
  Session->UseDevice(MakeDevice());
  PrinterChosen = 1;
  return true;
}

// The run's result carries the message; Execute reports it.
void HeadlessRun::ShowMessage(const QString&) {}

std::unique_ptr<TTextFile> HeadlessRun::OpenReportFile(const QString& fileName) {
  return fileName == QLatin1String("-") ? TTextFile::OpenStandardInput()
                                        : TReportProcessor::OpenReportFile(fileName);
}

void HeadlessRun::ReportReady(TTextFile* file) { Reading = file; }
