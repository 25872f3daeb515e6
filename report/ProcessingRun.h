// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "reading/ReportDecoder.h"
#include "reading/ReportSource.h"

namespace CustomPrinters {
class EngineObserver;
}
class PrintDevice;
class PrintSession;
class TReportObserver;
class TTextFile;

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

// How a run lays out its report.
enum class ReportLayout {
  Markup,     // by the report's commands, from its marker line on
  PlainText,  // every line as it stands, marker line or not (PlainText.h)
};

// Everything one processing run is given: what it reads, and who decides along the way. What is
// left empty takes printing's own default.
struct RunRequest {
  // The report as the edit box or the command line names it, untrimmed.
  QString FileName;
  // How messages name that file; as given when empty.
  std::function<QString(const QString&)> NameInMessages;
  // How the report's bytes are taken; the window program always tells by the file.
  ReportEncoding Encoding = ReportEncoding::Auto;
  // The report opened already (standard input, or a mailbox several runs print from).
  std::shared_ptr<ReportSource> Source;
  // Which message of the file the run prints: a number, or a refusal with its message; neither
  // is a cancel. By default the last message that holds a report.
  std::function<MessageChoice(ReportSource&)> ChooseMessage;
  // The device the job prints on: the print dialog's choice, or the renderer's output. nullptr
  // when the user cancelled.
  std::function<std::unique_ptr<PrintDevice>()> MakeDevice;
  ReportLayout Layout = ReportLayout::Markup;
  // For the markup layout: asked, with the report's name as messages give it, when a text has no
  // marker line. True prints it as plain text, false cancels the run before printing; when null
  // the report is refused as broken.
  std::function<bool(const QString& name)> AskPlainText;
  // Added to that refusal: how else the program prints such a report.
  QString NoMarkerAdvice;
  // Who hears the interpreter's decisions: nobody, as for printing, when null.
  TReportObserver* Observer = nullptr;
  // Who hears the engine's decisions while it lays the report out: nobody when null.
  CustomPrinters::EngineObserver* LayoutObserver = nullptr;
  // The report as it will be read, once decoded; it lives until the run ends.
  std::function<void(TTextFile*)> ReportReady;
};

// The whole run, from the path check to the closed file, on the session's printer. Whatever
// way it ends, the job has been ended or dropped and the file closed by the time it returns.
RunResult ProcessReport(PrintSession& session, const RunRequest& request);
// The last message that holds a report; a file that is not a mailbox is its one message.
MessageChoice LastReportIn(ReportSource& source);
// The report file named, made ready for reading its messages; a folder is refused in words.
std::shared_ptr<ReportSource> OpenReport(const QString& fileName, ReportEncoding encoding);
// How a run ends on the exception being handled; called only inside a catch.
RunResult FailedRun() noexcept;
// What a run that ran out of memory, on any of its threads, says.
const QString& OutOfMemoryMessage();
