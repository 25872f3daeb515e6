#pragma once

#include <QPageSize>
#include <QString>
#include <memory>

#include "report/ReportProcessor.h"

class PrintDevice;
class PrintSession;

// The processing run of the Process button without its windows: the printer comes from the
// command line instead of the print dialog, messages and progress go to standard error.
class HeadlessRun : public TReportProcessor {
 public:
  enum class Target { Pdf, Queue, Trace };

  // What main returns.
  enum ExitStatus { Printed = 0, Refused = 1, UsageError = 2, OutputFailed = 3 };

  struct Options {
    QString Report;  // "-": standard input
    Target Output = Target::Pdf;
    QString Destination;  // the PDF file or the queue
    QPageSize Paper{QPageSize::A4};
    bool Quiet = false;
    ReportEncoding Encoding = ReportEncoding::Auto;
  };

  explicit HeadlessRun(Options options);
  ~HeadlessRun() override;

  // One whole run; the exit status of the program.
  int Execute();

  static constexpr const char* ProgramName = "zazovuvivi-render";
  // One line on standard error, under the program's name.
  static void Complain(const QString& text);

 protected:
  QString ReportFileName() const override { return Opts.Report; }
  bool RunPrintDialog() override;
  void ShowMessage(const QString& text) override;
  std::unique_ptr<TTextFile> OpenReportFile(const QString& fileName) override;
  ReportEncoding ReportFileEncoding() const override { return Opts.Encoding; }

 private:
  std::unique_ptr<PrintDevice> MakeDevice() const;
  // Reports how the run ended; the exit status.
  int StatusOf(const RunResult& result);

  Options Opts;
  PrintSession* Session = nullptr;  // during Execute
};
