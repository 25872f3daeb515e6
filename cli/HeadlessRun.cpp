#include "cli/HeadlessRun.h"

#include <signal.h>

#include <cstdio>
#include <iostream>

#include "engine/CustomPrinters.h"
#include "platform/Errors.h"
#include "platform/Printer.h"
#include "platform/TextFile.h"
#include "platform/devices/PdfDevice.h"
#include "platform/devices/QueueDevice.h"
#include "platform/devices/RecorderDevice.h"
#include "platform/shell/Application.h"

namespace {

// The page count, one line per page, while the job is open.
class ProgressLines : public CustomPrinters::PrintJobWindows {
 public:
  explicit ProgressLines(bool quiet) : Quiet(quiet) {}
  void SetStatusText(const std::string& text) override {
    Text = text;
    if (Shown) Write();
  }
  void ShowStatus() override {
    Shown = true;
    Write();
  }
  void HideStatus() override { Shown = false; }
  void DisableMainWindow() override {}
  void EnableMainWindow() override {}

 private:
  void Write() const {
    if (!Quiet) HeadlessRun::Complain(QString::fromLatin1(Text));
  }
  bool Quiet;
  bool Shown = false;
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

}  // namespace

HeadlessRun::HeadlessRun(Options options) : Opts(std::move(options)) {}

HeadlessRun::~HeadlessRun() = default;

void HeadlessRun::Complain(const QString& text) {
  const QByteArray line =
      (QLatin1String(ProgramName) + QStringLiteral(": ") + text + '\n').toLocal8Bit();
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  std::fflush(stderr);
}

int HeadlessRun::Execute() {
  ProgressLines progress(Opts.Quiet);
  CustomPrinters::SetPrintJobWindows(&progress);
  SetSleepFunction([](uint32_t) {});
  Printer()->SetAbortProc([] {
    if (InterruptSignal) throw Interrupted();
  });
  InterruptHandlers handlers;

  int status = Printed;
  try {
    BitBtn1Click();
    if (WasRefused) status = Refused;
    if (status == Printed && Opts.Output == Target::Trace && !std::cout.flush()) {
      Complain(QStringLiteral("Cannot write the trace to standard output"));
      status = OutputFailed;
    }
  } catch (const Interrupted&) {
    status = OutputFailed;
  } catch (const EInOutError& error) {
    // The report itself could not be read.
    Complain(TApplication::ErrorBoxText(QString::fromUtf8(error.what())));
    status = Refused;
  } catch (const std::exception& error) {
    Complain(TApplication::ErrorBoxText(QString::fromUtf8(error.what())));
    status = OutputFailed;
  }

  Printer()->SetAbortProc(nullptr);
  Printer()->SetDevice(nullptr);
  CustomPrinters::SetPrintJobWindows(nullptr);
  if (InterruptSignal) {
    // The partial document is gone; end as the signal would have ended us.
    const int signal = InterruptSignal;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
  return status;
}

std::unique_ptr<PrintDevice> HeadlessRun::MakeDevice() const {
  switch (Opts.Output) {
    case Target::Queue:
      return std::make_unique<QueueDevice>(Opts.Destination, Opts.Paper);
    case Target::Trace:
      // The trace measures exactly as the PDF would.
      return std::make_unique<RecorderDevice>(std::cout,
                                              std::make_unique<PdfDevice>(QString(), Opts.Paper));
    case Target::Pdf:
      break;
  }
  return std::make_unique<PdfDevice>(Opts.Destination, Opts.Paper);
}

bool HeadlessRun::RunPrintDialog() {
  Printer()->SetDevice(MakeDevice());
  PrinterChosen = 1;
  return true;
}

void HeadlessRun::ShowMessage(const QString& text) {
  Complain(text);
  WasRefused = true;
}

std::unique_ptr<TTextFile> HeadlessRun::OpenReportFile(const QString& fileName) {
  if (fileName == QLatin1String("-")) return TTextFile::OpenStandardInput();
  return TReportProcessor::OpenReportFile(fileName);
}
