// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/HeadlessRun.h"

#include <cstdio>
#include <ostream>

#include "cli/Progress.h"
#include "cli/StandardOutput.h"
#include "devices/MeasuringDevice.h"
#include "devices/PdfDevice.h"
#include "devices/QueueDevice.h"
#include "devices/RecorderDevice.h"
#include "engine/CustomPrinters.h"
#include "engine/PrintSession.h"
#include "engine/StopSignals.h"
#include "platform/Errors.h"
#include "platform/Printable.h"
#include "reading/TextFile.h"
#include "report/MarkupCheck.h"

namespace {

// The page count as the engine reports it, with how far through the report reading has come.
class ProgressLine : public CustomPrinters::ProgressDisplay {
 public:
  // Reading is bound to the run's own pointer, not to a copy of it, so this line sees the report
  // once ReportReady has set it and stops asking after Execute sets it back to null.
  ProgressLine(Progress& progress, TTextFile* const& reading) : Shown(progress), Reading(reading) {}
  void SetStatusText(const std::string& text) override {
    // The text is kept even while the line is hidden, so ShowStatus has the latest one to draw.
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
  void Show() const {
    // The fraction goes over as a function, so it is worked out only if Progress draws the line.
    // Before a report is open it gives -1, which leaves the percentage out.
    Shown.Page(Text, [this] { return Reading ? Reading->ReadFraction() : -1; });
  }
  Progress& Shown;
  TTextFile* const& Reading;
  bool Visible = false;
  std::string Text;
};

const QString PlainAdvice = QStringLiteral("Give --plain to print it as plain text.");

// A line on standard error as it stands: findings are read by editors, not by people only.
void WriteError(const QString& text) {
  const QByteArray bytes = (EscapeControls(text) + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// A line on standard output, in order with the trace and the list written there; the text is
// escaped already.
void WriteOut(const QString& text) {
  // These bytes are UTF-8 whatever the locale, unlike those of WriteError. A write that fails
  // shows up at the flush in CheckStatus, not here.
  const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
  StandardOutput().write(bytes.constData(), bytes.size());
}

}  // namespace

HeadlessRun::HeadlessRun(Options options, Progress& progress)
    : Opts(std::move(options)), Shown(progress) {}

HeadlessRun::~HeadlessRun() = default;

QString HeadlessRun::DisplayName(const QString& report) {
  return report == QLatin1String("-") ? QStringLiteral("(standard input)") : report;
}

// With the name "a.txt", a message about the report reads "a.txt: TEXT". One about the output
// stays plain TEXT unless NameEveryMessage is set, and an empty name leaves out the prefix in both
// cases.
void HeadlessRun::ComplainAbout(const QString& text, bool aboutTheReport) const {
  if (!Opts.Name.isEmpty() && (aboutTheReport || Opts.NameEveryMessage))
    Progress::Message(Opts.Name + QStringLiteral(": ") + text);
  else
    Progress::Message(text);
}

// Runs ProcessReport once with callbacks into this object: ChooseMessage picks the message,
// ChoosePrinter makes the device and ReportReady sets Reading for the progress line. The progress
// line is declared outside the block because the session is given a pointer to it and must end
// first.
int HeadlessRun::Execute() {
  ProgressLine progress(Shown, Reading);
  int status = Printed;
  {
    PrintSession session(PrintSession::Quiet(&progress));
    const StopSignals stopSignals(session);
    TMarkupCheck check;
    if (Opts.Output == Target::Check) Checking = &check;
    RunRequest request;
    request.FileName = Opts.Report;
    request.NameInMessages = DisplayName;
    request.Encoding = Opts.Encoding;
    request.Source = Opts.Source;
    request.ChooseMessage = [this](ReportSource& source) { return ChooseMessage(source); };
    request.MakeDevice = [this] { return ChoosePrinter(); };
    request.Observer = Checking;
    request.Layout = Opts.Plain ? ReportLayout::PlainText : ReportLayout::Markup;
    // A check is about markup alone.
    if (Opts.Output != Target::Check) request.NoMarkerAdvice = PlainAdvice;
    request.LayoutObserver = Checking;
    request.ReportReady = [this](TTextFile* file) { Reading = file; };
    RunResult result;
    try {
      // Standard input is opened inside the try, so a failure there becomes a result like one from
      // ProcessReport. A source handed over in the options is used instead of opening it again.
      if (!request.Source && ReadsStandardInput())
        request.Source =
            std::make_shared<ReportSource>(TTextFile::OpenStandardInput(), Opts.Encoding);
      result = ProcessReport(session, request);
    } catch (...) {
      // FailedRun takes no argument and works from the exception being handled, so it has to be
      // called inside this handler.
      result = FailedRun();
    }
    // Checking points at a local of this block, so it must not outlast it.
    Checking = nullptr;
    Reading = nullptr;
    Shown.Clear();
    // The status is worked out while the session still lives, because CheckStatus asks the device
    // the session holds for its page count. Measuring is therefore cleared after this line, not
    // with the other pointers.
    status = Opts.Output == Target::Check ? CheckStatus(result, check) : StatusOf(result);
    Measuring = nullptr;
  }
  // This stands after the block so that the session and the signal watch are gone before a signal
  // ends the program. Without a signal the status is returned as usual.
  StopSignals::EndProgramIfSignalled();
  return status;
}

std::unique_ptr<PrintDevice> HeadlessRun::ChoosePrinter() {
  const PaperLayout& paper = Opts.Paper;
  switch (Opts.Output) {
    case Target::Queue:
      return std::make_unique<QueueDevice>(Opts.Destination, paper);
    case Target::Trace:
      // The trace measures exactly as the PDF would.
      return std::make_unique<RecorderDevice>(StandardOutput(),
                                              std::make_unique<PdfDevice>(QString(), paper));
    case Target::Check:
      break;
    case Target::Pdf:
      return std::make_unique<PdfDevice>(Opts.Destination, paper);
  }
  // Laid out as the PDF would be, and nothing drawn.
  auto measuring = std::make_unique<MeasuringDevice>(std::make_unique<PdfDevice>(QString(), paper));
  // Ownership goes to the caller. The plain pointer is kept for the page count and is valid only
  // until the session lets the device go.
  Measuring = measuring.get();
  return measuring;
}

int HeadlessRun::EndWith(const RunResult& result) {
  if (Opts.Output != Target::Check) return StatusOf(result);
  // No check listened to a run that never began, so an empty one takes the refusal as its finding.
  // Measuring is null here, which makes the summary say 0 pages.
  TMarkupCheck check;
  return CheckStatus(result, check);
}

int HeadlessRun::StatusOf(const RunResult& result) {
  switch (result.End) {
    case RunEnd::Printed:
      // The trace is buffered, so a full disk or a closed pipe may show only at this flush;
      // without it a cut-off trace could end as Printed.
      if (Opts.Output == Target::Trace && !StandardOutput().flush()) {
        ComplainAbout(QStringLiteral("Cannot write the trace to standard output"), false);
        return OutputFailed;
      }
      return Printed;
    case RunEnd::CancelledBeforePrinting:
    case RunEnd::ReportRefused:
      if (!result.Message.isEmpty()) ComplainAbout(result.Message, true);
      return Refused;
    case RunEnd::ReportUnreadable:
      ComplainAbout(ErrorBoxText(result.Message), true);
      return Refused;
    case RunEnd::OutputRefused:
      ComplainAbout(ErrorBoxText(result.Message), false);
      return OutputRefused;
    case RunEnd::CancelledDuringJob:
      // Only a signal cancels here, and the program ends by it; a reader of the trace keeps
      // what was written before.
      if (Opts.Output == Target::Trace) StandardOutput().flush();
      return OutputFailed;
    case RunEnd::OutputFailed:
      break;
  }
  ComplainAbout(ErrorBoxText(result.Message), false);
  return OutputFailed;
}

int HeadlessRun::CheckStatus(const RunResult& result, TMarkupCheck& check) {
  int pages = 0;
  switch (result.End) {
    case RunEnd::Printed:
      // Pages are counted for a completed run alone; a refused report keeps the 0 from above.
      pages = Measuring ? Measuring->Pages() : 0;
      break;
    case RunEnd::CancelledBeforePrinting:
    case RunEnd::ReportRefused:
      // With no marker line the check has said so in its own words.
      if (check.Errors() == 0) check.Refused(result.Message);
      break;
    case RunEnd::ReportUnreadable:
      check.Refused(ErrorBoxText(result.Message));
      break;
    case RunEnd::CancelledDuringJob:
      // Only a signal cancels here, and the program ends by it.
      return OutputFailed;
    case RunEnd::OutputRefused:
    case RunEnd::OutputFailed:
      // Not the report's fault, so no finding: the check itself could not be done.
      ComplainAbout(ErrorBoxText(result.Message), true);
      return OutputFailed;
  }
  const QString name = Opts.Name.isEmpty() ? DisplayName(Opts.Report) : Opts.Name;
  // Counts what is shown, with the severity as the index, so the enumeration's values must stay
  // within 0 to 2.
  int shown[3] = {};
  for (const MarkupFinding& finding : check.Findings()) {
    // Errors pass before either filter is looked at. A finding skipped here is not counted either,
    // so it cannot change the exit status: two warnings of a kind turned off and one shown note
    // still end as Printed.
    if (finding.Severity != MarkupFinding::Kind::Error &&
        ((!Opts.Notes && finding.Severity == MarkupFinding::Kind::Note) ||
         Opts.TurnedOff.contains(
             QLatin1String(finding.Name.data(), qsizetype(finding.Name.size())))))
      continue;
    ++shown[int(finding.Severity)];
    if (Opts.Json)
      WriteOut(finding.Json(name));
    else
      WriteError(finding.Format(name));
  }
  // A mailbox's summary names the message, as its findings do.
  const QString message =
      CheckedMessage ? QStringLiteral("message %1: ").arg(*CheckedMessage) : QString();
  const int errors = shown[int(MarkupFinding::Kind::Error)];
  const int warnings = shown[int(MarkupFinding::Kind::Warning)];
  const int notes = shown[int(MarkupFinding::Kind::Note)];
  // For message 3 of a mailbox this gives, for example, "a.txt: message 3: 2 pages, 0 errors, 1
  // warnings, 1 notes"; the notes are left out when there are none.
  if (Opts.Summary && !Opts.Json)
    WriteError(QStringLiteral("%1: %2%3 pages, %4 errors, %5 warnings%6")
                   .arg(name, message)
                   .arg(pages)
                   .arg(errors)
                   .arg(warnings)
                   .arg(notes > 0 ? QStringLiteral(", %1 notes").arg(notes) : QString()));
  if (Opts.Json && !StandardOutput().flush()) {
    ComplainAbout(QStringLiteral("Cannot write the findings to standard output"), false);
    return OutputFailed;
  }
  return errors + warnings == 0 ? Printed : Refused;
}

MessageChoice HeadlessRun::ChooseMessage(ReportSource& source) {
  // The choice is made first, because only an accepted message with a number may be announced to
  // the check. CheckedMessage then carries the number to the summary.
  MessageChoice choice = ChooseFrom(source);
  // Lines are counted in the chosen message's own text, and findings name it.
  if (Checking && source.IsMailbox() && choice.Refusal.isEmpty() && choice.Number > 0) {
    CheckedMessage = choice.Number;
    Checking->StartMessage(choice.Number);
  }
  return choice;
}

MessageChoice HeadlessRun::ChooseFrom(ReportSource& source) {
  const int number = Opts.Message;
  // A file that is not a mailbox counts as one message, so 0 and 1 mean the same there. A higher
  // number goes on to the range check below.
  if ((number == 0 && !Opts.Plain) || (number <= 1 && !source.IsMailbox()))
    return LastReportIn(source);
  const std::vector<MessageSummary>& messages = source.Messages();
  // Messages count from 1, so the size of the list is the last one's number. Plain text needs no
  // report in it, hence the last message whatever it holds.
  if (Opts.Plain && number == 0)
    return messages.empty() ? LastReportIn(source) : MessageChoice{int(messages.size()), {}};
  // From here the number is at least 1, given the options Parse accepts. This test must come
  // before the lookup below: with 5 messages, 6 is refused and 5 reads index 4.
  if (size_t(number) > messages.size())
    return {0, QStringLiteral("There is no message %1 in this file.").arg(number)};
  if (!Opts.Plain && !messages[size_t(number - 1)].HoldsReport)
    return {0, QStringLiteral("Message %1 holds no game report.").arg(number)};
  return {number, {}};
}
