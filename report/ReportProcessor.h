// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reading/ReportDecoder.h"
#include "reading/ReportSource.h"

class TReportObserver;
class PrintDevice;
class PrintSession;
class TTextFile;

// The processing run and the command interpreter of the main window, kept apart from the
// window's own code so that the renderer and the tests run a report without a window.
class TReportProcessor {
 public:
  virtual ~TReportProcessor() = default;

  // How a run ended, decided once, at its end; both programs act on it.
  enum class RunEnd {
    Printed,
    CancelledBeforePrinting,  // a choice the user turned down (the print dialog, the message of a
                              // mailbox): no job began
    CancelledDuringJob,       // the job was stopped and dropped: nothing committed
    ReportRefused,            // with the message to show: no file name, no marker line, ...
    ReportUnreadable,         // the report could not be read: the error's text
    OutputRefused,            // the output was refused before anything was written: why
    OutputFailed,             // the printer or the output failed: the error's text
  };
  struct RunResult {
    RunEnd End = RunEnd::Printed;
    QString Message;
  };
  // The message of a report file that a run prints (from 1; 0 with no refusal: cancelled).
  struct MessageChoice {
    int Number = 0;
    QString Refusal;
  };

  // The whole run, from the path check to the closed file, on the session's printer. Whatever
  // way it ends, the job has been ended or dropped and the file closed by the time it returns.
  RunResult ProcessReport(PrintSession& session);
  // Who hears the interpreter's decisions from the next run on; nullptr, as for printing, for
  // no one.
  void SetObserver(TReportObserver* observer) { Observer = observer; }
  // The same run for a report the caller names rather than the edit box: the preview's.
  RunResult ProcessReport(PrintSession& session, const QString& fileName);
  // How a run ends on the exception being handled; called only inside a catch.
  static RunResult FailedRun() noexcept;

 protected:
  // The text of InputFilename, untrimmed.
  virtual QString ReportFileName() const = 0;
  // The device the job prints on: the one the print dialog chose, or the renderer's output.
  // nullptr when the user cancelled.
  virtual std::unique_ptr<PrintDevice> ChoosePrinter() = 0;
  // Opens the report named by the edit box; the renderer reads "-" from standard input.
  virtual std::unique_ptr<TTextFile> OpenReportFile(const QString& fileName);
  // How the report's bytes are taken; the window program always tells by the file.
  virtual ReportEncoding ReportFileEncoding() const { return ReportEncoding::Auto; }
  // The report file made ready for reading its messages; the renderer hands several runs one.
  virtual std::shared_ptr<ReportSource> OpenReport(const QString& fileName);
  // Which message of the file the run prints: a number, or a refusal with its message; neither is
  // a cancel. By default the last message that holds a report.
  virtual MessageChoice ChooseMessage(ReportSource& source);
  // How messages name the report file the edit box names.
  virtual QString NameInMessages(const QString& fileName) const { return fileName; }
  // The report as it will be read, once decoded; it lives until the run ends. The renderer shows
  // how far through it the run is.
  virtual void ReportReady(TTextFile* /*file*/) {}
  // The report the run in progress reads, as it was named.
  const QString& RunFileName() const { return RunFile; }

 private:
  // The run
  bool FindDelimiters(TTextFile& file);
  // Why a file has no marker line: empty, not text, or a report that is broken.
  QString NoMarkerMessage(TTextFile& file) const;
  bool StartPrinting(PrintSession& session);
  void FinishPrinting();

  // The interpreter; each step returns the rest of the text it was given.
  void ProcessLine(std::string_view line);
  std::string_view PrintLeadingText(std::string_view text);
  std::string_view ProcessCommands(std::string_view text);
  void DoAdvanceCommand(std::string_view segment);
  void DoTabStopsCommand(std::string_view segment);
  void DoTabCommand();
  // The command table's patterns, built from the delimiters once per run, in the order they are
  // tried.
  void BuildCommandTable();
  void CarryOutCommand(std::string_view segment);
  // The first row from the given one whose pattern the segment holds outside the span skipped
  // (offset, length); the table's size when there is none. Sets where the pattern was found.
  size_t FindCommand(std::string_view segment, size_t fromRow, size_t& at, size_t skipAt = 0,
                     size_t skipSize = 0) const;
  // Tells the observer which command a segment runs and what else it holds.
  void ObserveCommand(std::string_view segment, size_t row, size_t at) const;
  int32_t ReadField(std::string_view segment, std::string_view field) const;
  // The two rules that carry out a pending page break: one where text, one where a command
  // carries it.
  void ApplyTextPageBreakRule();
  void ApplyCommandPageBreakRule();
  // A field of L or ST ends at the close delimiter, or at the end when there is none.
  std::string_view UpToClose(std::string_view text) const;

  QString RunFile;
  bool PrintingEnabled = false;
  bool SuppressFirstPageBreak = true;
  bool CommandCarryPending = false;
  std::string CommandCarry;
  bool PageBreakPending = false;
  std::string OpenDelimiter;
  std::string CloseDelimiter;

  enum class Command {
    StartReport,
    TabStops,
    Bold,
    Advance,
    Small,
    SmallBold,
    Tab,
    PageBreak,
    Underline,
    UnderlineOff,
    RaiseBaseline,
    LowerBaseline,
    ResetBaseline,
    BoxOn,
    BoxOff,
    Large,
    Normal,
    Nothing
  };
  std::vector<std::pair<std::string, Command>> CommandTable;
  std::array<std::string, 2> PageBreakPatterns;

  // The held command joined with the next line; the rest handed back may point into it.
  std::string JoinedText;

  TReportObserver* Observer = nullptr;
};
