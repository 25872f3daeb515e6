// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>
#include <memory>
#include <optional>

#include "devices/PdfDevice.h"
#include "report/ProcessingRun.h"

class MeasuringDevice;
class PrintDevice;
class Progress;
class TMarkupCheck;
class TTextFile;

// The processing run of the Process button without its windows, for one report: the printer
// comes from the command line instead of the print dialog, messages and progress go to
// standard error.
class HeadlessRun {
 public:
  // Check: the markup check, which prints nothing.
  enum class Target { Pdf, Queue, Trace, Check };

  // What main returns; for several reports, the worst of them (the highest). A job cancelled by
  // a signal ends the program by that signal instead. A check ends Printed when it shows no
  // error or warning (notes alone, or findings turned off) and Refused when it shows one.
  enum ExitStatus {
    Printed = 0,
    Refused = 1,  // the report was refused or could not be read
    UsageError = 2,
    OutputRefused = 2,
    OutputFailed = 3,
  };

  struct Options {
    QString Report;  // "-": standard input
    // How messages name the report; empty where they need not (one report, output messages).
    QString Name;
    // Messages about the output name the report too: several reports are printed.
    bool NameEveryMessage = false;
    Target Output = Target::Pdf;
    QString Destination;  // the PDF file ("-": standard output) or the queue
    PaperLayout Paper = PaperLayout::A4();
    ReportEncoding Encoding = ReportEncoding::Auto;
    // A check ends with a summary line for the report.
    bool Summary = true;
    // A check's kinds of findings not shown, and whether notes are; errors are always shown.
    QStringList TurnedOff;
    bool Notes = true;
    // A check writes its findings to standard output as JSON, one object a line, and no summary.
    bool Json = false;
    // The message of a mailbox to print, counting every message from 1; 0 for the last one that
    // holds a report.
    int Message = 0;
    // Every report prints as plain text, marker line or not; in a mailbox every message is then
    // a report.
    bool Plain = false;
    // The report opened already, when several runs print from it.
    std::shared_ptr<ReportSource> Source;
  };

  HeadlessRun(Options options, Progress& progress);
  virtual ~HeadlessRun();

  // One whole run; the exit status of the program.
  int Execute();

  // How a run that never began ends, told as Execute tells it: the report could not be opened.
  int EndWith(const RunResult& result);
  bool ReadsStandardInput() const { return Opts.Report == QLatin1String("-"); }

  static constexpr const char* ProgramName = "zazovuvivi-render";
  // How messages name a report given on the command line.
  static QString DisplayName(const QString& report);

 protected:
  // The output named on the command line.
  virtual std::unique_ptr<PrintDevice> ChoosePrinter();

 private:
  void ComplainAbout(const QString& text, bool aboutTheReport) const;
  // The message the run prints, told to a check that listens.
  MessageChoice ChooseMessage(ReportSource& source);
  // The message --message names, or printing's choice.
  MessageChoice ChooseFrom(ReportSource& source);
  // Reports how the run ended; the exit status.
  int StatusOf(const RunResult& result);
  // The same for a check: its findings, then its summary.
  int CheckStatus(const RunResult& result, TMarkupCheck& check);

  Options Opts;
  Progress& Shown;
  TTextFile* Reading = nullptr;          // while the run has the report open
  MeasuringDevice* Measuring = nullptr;  // a check's device, while the session has it
  TMarkupCheck* Checking = nullptr;      // the check listening to the run
  std::optional<int> CheckedMessage;     // the mailbox message a check reads
};
