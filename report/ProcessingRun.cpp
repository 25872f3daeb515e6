// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ProcessingRun.h"

#include <QFileInfo>
#include <cerrno>
#include <new>
#include <utility>

#include "engine/CustomPrinters.h"
#include "engine/PrintSession.h"
#include "platform/Errors.h"
#include "platform/Printer.h"
#include "reading/TextFile.h"
#include "report/Interpreter.h"
#include "report/PlainText.h"
#include "report/ReportContent.h"
#include "report/ReportObserver.h"

namespace {

// Takes one report from its name to the end of its print job and turns each outcome into a
// RunResult. ProcessReport opens the source, settles which message to print, decodes it and looks
// for the marker line, all before a device is asked for, so a refusal up to there starts no job.
// StartPrinting then sets up device, job, font and margins, and the lines go to the interpreter or
// to PrintPlainText. An exception from any of these steps ends in FailedRun, which sorts it by
// type.
const QString NoFileNameMessage = QStringLiteral("You have not assigned a filename!");
const QString CorruptFileMessage = QStringLiteral(
    "I'm sorry but the file you have selected appears to be corrupt.  Please contact your GM to "
    "get a new copy of the item.");
const QString NoPlainTextMessage = QStringLiteral(
    "This e-mail has no plain-text part. Ask your GM to send the report as plain text.");
const QString NoReportInMailboxMessage =
    QStringLiteral("No message in this mailbox holds a game report.");
const QString EmptyFileMessage = QStringLiteral("The file %1 is empty.");
const QString NotTextMessage =
    QStringLiteral("%1 is not a text file. Save the e-mail as text and open that file.");
const QString FolderMessage = QStringLiteral("%1 is a folder, not a report file.");

// Why a file has no marker line: empty, not text, or a report that is broken.
QString NoMarkerMessage(TTextFile& file, const QString& name) {
  switch (ContentOf(file)) {
    case ReportContent::Empty:
      return EmptyFileMessage.arg(name);
    case ReportContent::NotText:
      return NotTextMessage.arg(name);
    case ReportContent::Text:
      break;
  }
  return CorruptFileMessage;
}

// The engine's listener for one run; the session's state goes on without it after the run.
class LayoutListening {
 public:
  // Swaps the listeners in one step, so Before holds what the destructor puts back. A null
  // observer silences the engine for the run even when the session had a listener.
  LayoutListening(CustomPrinters::EngineState& state, CustomPrinters::EngineObserver* observer)
      : State(state), Before(std::exchange(state.Observer, observer)) {}
  ~LayoutListening() { State.Observer = Before; }
  // A copy would put the old listener back a second time, perhaps in the middle of a run.
  LayoutListening(const LayoutListening&) = delete;
  LayoutListening& operator=(const LayoutListening&) = delete;

 private:
  CustomPrinters::EngineState& State;
  CustomPrinters::EngineObserver* Before;
};

// The job begins on the device the request makes; false when the user cancelled.
bool StartPrinting(PrintSession& session, const RunRequest& request,
                   TCommandInterpreter& interpreter) {
  // A request without MakeDevice ends like a cancelled dialog: no device, no job.
  std::unique_ptr<PrintDevice> device = request.MakeDevice ? request.MakeDevice() : nullptr;
  if (!device) return false;
  session.UseDevice(std::move(device));
  // Several reports in a queue or on disk are told apart by their file's name.
  const QString& file = request.FileName;
  // "/tmp/turn12.txt" gives "turn12.txt"; "-", standard input, has no file name and leaves the
  // title empty.
  Printer()->DocumentName =
      file == QLatin1String("-") ? std::string() : QFileInfo(file).fileName().toStdString();
  CustomPrinters::BeginPrintJob();
  interpreter.BeginReport();
  Printer()->Canvas.Font.Name = ReportFaceName;
  CustomPrinters::SetSmallFont();
  // Has to come before PrintPlainText, which takes the left margin off the printable width to
  // judge whether the lines fit.
  CustomPrinters::SetLeftMargin(50);
  CustomPrinters::SetTopMargin(50);
  return true;
}

}  // namespace

std::shared_ptr<ReportSource> OpenReport(const QString& fileName, ReportEncoding encoding) {
  std::unique_ptr<TTextFile> file;
  try {
    file = std::make_unique<TTextFile>(fileName);
  } catch (const EInOutError& error) {
    // Only a folder is handled here; other errors go on unchanged, keeping their type for
    // FailedRun.
    if (error.ErrorCode != EISDIR) throw;
    if (ReportSource::IsMailFolder(fileName))
      return std::make_shared<ReportSource>(fileName, encoding);
    throw EInOutError(FolderMessage.arg(fileName).toStdString(), EISDIR);
  }
  return std::make_shared<ReportSource>(std::move(file), encoding);
}

MessageChoice LastReportIn(ReportSource& source) {
  if (!source.IsMailbox()) return {1, {}};
  if (const std::optional<int> last = source.LastReport()) return {*last, {}};
  // Number 0 alone would read as a cancel; the refusal text makes it a refusal.
  return {0, NoReportInMailboxMessage};
}

RunResult ProcessReport(PrintSession& session, const RunRequest& request) {
  const QString& fileName = request.FileName;
  const auto refuse = [](const QString& message) {
    return RunResult{RunEnd::ReportRefused, message};
  };
  try {
    if (fileName.isEmpty()) return refuse(NoFileNameMessage);
    const std::shared_ptr<ReportSource> source =
        request.Source ? request.Source : OpenReport(fileName, request.Encoding);
    const MessageChoice choice =
        request.ChooseMessage ? request.ChooseMessage(*source) : LastReportIn(*source);
    // Tested before the number, because a refusal may carry 0 too.
    if (!choice.Refusal.isEmpty()) return refuse(choice.Refusal);
    if (choice.Number == 0) return RunResult{RunEnd::CancelledBeforePrinting, QString()};
    DecodedReport report = source->Read(choice.Number);
    if (!report.File) return refuse(NoPlainTextMessage);
    // Declared ahead of the interpreter, listener and job guard, so it is destroyed after them.
    // Only File is moved out; report.Message is still read below.
    const std::unique_ptr<TTextFile> file = std::move(report.File);
    const QString name = request.NameInMessages ? request.NameInMessages(fileName) : fileName;
    TCommandInterpreter interpreter(request.Observer);
    bool plain = request.Layout == ReportLayout::PlainText;
    // The plain layout skips the marker search but still comes in here, to have empty and non-text
    // files refused.
    if (plain || !interpreter.FindDelimiters(*file)) {
      const QString message = NoMarkerMessage(*file, name);
      file->Reset();
      // The wording doubles as the result: only the Text case yields CorruptFileMessage. Give text
      // another wording in NoMarkerMessage and every text that gets here is refused, plain layout
      // included.
      const bool text = message == CorruptFileMessage;
      // An empty file, or one that is not text, is refused in printing's words alone.
      if (!text) return refuse(message);
      if (!plain && request.AskPlainText) {
        if (!request.AskPlainText(name)) return RunResult{RunEnd::CancelledBeforePrinting, {}};
        plain = true;
      }
      if (!plain) {
        if (request.Observer) request.Observer->NoMarkerLine();
        return refuse(request.NoMarkerAdvice.isEmpty()
                          ? message
                          : message + QLatin1Char(' ') + request.NoMarkerAdvice);
      }
    }
    if (request.ReportReady) request.ReportReady(file.get());

    // Built before the job guard and so destroyed after it: the run's listener is still in place
    // while the guard cleans up.
    const LayoutListening listening(session.State(), request.LayoutObserver);
    PrintSession::JobGuard job(session);
    if (!StartPrinting(session, request, interpreter))
      return RunResult{RunEnd::CancelledBeforePrinting, QString()};
    if (plain) {
      PrintPlainText(*file, report.Message, session.State());
    } else {
      // No Reset here: reading goes on from where FindDelimiters left the file, whereas
      // PrintPlainText rewinds it itself.
      std::string line;
      while (!file->Eof()) {
        file->ReadLn(line);
        interpreter.ProcessLine(line);
      }
      interpreter.EndReport();
    }
    CustomPrinters::EndPrintJob();
    file->Close();
    return RunResult{};
  } catch (...) {
    // The guard, listener and file are already destroyed by now, as unwinding leaves the try block
    // first.
    return FailedRun();
  }
}

const QString& OutOfMemoryMessage() {
  // By the time it is told, the run has given its memory back.
  static const QString message = QStringLiteral("Out of memory.");
  return message;
}

RunResult FailedRun() noexcept {
  try {
    // Throws the current exception again so that the handlers below can sort it; with none being
    // handled, this would end the program.
    throw;
  } catch (const EAbort&) {
    return RunResult{RunEnd::CancelledDuringJob, QString()};
  } catch (const EInOutError& error) {
    return RunResult{RunEnd::ReportUnreadable, QString::fromUtf8(error.what())};
  } catch (const EOutputRefused& error) {
    return RunResult{RunEnd::OutputRefused, QString::fromUtf8(error.what())};
  } catch (const std::bad_alloc&) {
    // Must stand before std::exception, its base class, which would otherwise catch it and show
    // the library's text.
    return RunResult{RunEnd::OutputFailed, OutOfMemoryMessage()};
  } catch (const std::exception& error) {
    return RunResult{RunEnd::OutputFailed, QString::fromUtf8(error.what())};
  } catch (...) {
    return RunResult{RunEnd::OutputFailed, QStringLiteral("Unexpected error")};
  }
}
