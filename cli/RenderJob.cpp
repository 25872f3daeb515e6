// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RenderJob.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ostream>

#include "cli/Progress.h"
#include "cli/StandardOutput.h"
#include "devices/OutputFile.h"
#include "devices/RecorderDevice.h"
#include "platform/Errors.h"
#include "platform/Printable.h"
#include "reading/ReportSource.h"
#include "reading/TextFile.h"
#include "report/MarkupCheck.h"

namespace {

// Writes through C's stdout in the character set of the locale, so Parse sets the locale before
// its first use. Write errors are left to a later flush, as ListMessages does.
void WriteOut(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

}  // namespace

RenderJob::RenderJob() = default;
RenderJob::~RenderJob() = default;

void RenderJob::Complain(const QString& text) { Progress::Message(text); }

// Hands back the exit status, so a caller can complain and leave in one return statement.
int RenderJob::UsageError(const QString& text) const {
  Complain(text);
  Complain(QStringLiteral("Try '%1 --help' for more information.").arg(QLatin1String(ProgramName)));
  return HeadlessRun::UsageError;
}

// Turns the command line into Base, Output, Reports, EveryMessage and Quiet, which Run then works
// from. An empty result means go on; a number is the exit status, either after an error already
// told or after the help or version text. No report is opened here.
std::optional<int> RenderJob::Parse(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Prints play-by-mail game reports without the window program."));
  // Our own help and version options: Qt's help option also offers --help-all, its own options.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  parser.addOptions({help, version});
  const QCommandLineOption output(
      {QStringLiteral("o"), QStringLiteral("output")},
      QStringLiteral("Write the printed document as PDF to <file>; - is standard output. For "
                     "several reports <file> is a folder (an existing one, or a name ending "
                     "in /), which gets one PDF per report: a.txt gives a.pdf."),
      QStringLiteral("file"));
  const QCommandLineOption printer({QStringLiteral("P"), QStringLiteral("printer")},
                                   QStringLiteral("Send the job to the print queue <name>."),
                                   QStringLiteral("name"));
  const QCommandLineOption trace(
      QStringLiteral("trace"),
      QStringLiteral("Write the print job as a trace to standard output."));
  const QCommandLineOption paper(QStringLiteral("paper"),
                                 QStringLiteral("Paper size: a4 or letter (default a4)."),
                                 QStringLiteral("size"), QStringLiteral("a4"));
  const QCommandLineOption quiet(
      {QStringLiteral("q"), QStringLiteral("quiet")},
      QStringLiteral("Do not show the progress of the run; with --check, leave out the summary "
                     "lines."));
  const QCommandLineOption check(
      QStringLiteral("check"),
      QStringLiteral("Check the reports' markup and print nothing: each finding goes to "
                     "standard error as FILE:LINE:COLUMN: error|warning|note: TEXT, then a "
                     "summary line per report. Exit status 1 when an error or a warning is "
                     "shown. -Wno-KIND leaves out one kind of finding, -Wno-notes every note; "
                     "errors are always shown."));
  const QCommandLineOption format(
      QStringLiteral("format"),
      QStringLiteral("With --check: text (default), or json for one JSON object per finding and "
                     "line on standard output (file, message, line, column, kind, severity, "
                     "text), with no summary."),
      QStringLiteral("text|json"), QStringLiteral("text"));
  const QCommandLineOption encoding(
      QStringLiteral("encoding"),
      QStringLiteral("How the reports are read: auto (a MIME message, UTF-8 or code page 1252, "
                     "told by the file), cp1252 (byte for byte) or utf-8 (default auto)."),
      QStringLiteral("name"), QStringLiteral("auto"));
  const QCommandLineOption message(
      QStringLiteral("message"),
      QStringLiteral("Which message of a mailbox to print, counting every message from 1, or all "
                     "for each one that holds a report (default: the last one that holds a "
                     "report). A file that is not a mailbox is one message."),
      QStringLiteral("n|all"));
  const QCommandLineOption list(
      QStringLiteral("list"),
      QStringLiteral("List the messages of each report file on standard output, one line each: "
                     "number, date, sender, subject and whether it holds a report, split by "
                     "tabs."));
  const QCommandLineOption plain(
      QStringLiteral("plain"),
      QStringLiteral("Print every report as plain text, marker line or not: each line as it "
                     "stands, no command read. In a mailbox every message is then a report."));
  parser.addOptions(
      {output, printer, trace, check, format, list, message, plain, paper, encoding, quiet});
  parser.addPositionalArgument(
      QStringLiteral("report"),
      QStringLiteral("The report files, printed one after another; - reads standard input."),
      QStringLiteral("REPORT..."));

  // -Wno-KIND is no form the parser takes, so the check's filters are taken out first: up to
  // "--", and never in the place of another option's value.
  static const QStringList valueOptions = {
      QStringLiteral("-o"),        QStringLiteral("--output"), QStringLiteral("-P"),
      QStringLiteral("--printer"), QStringLiteral("--paper"),  QStringLiteral("--encoding"),
      QStringLiteral("--message"), QStringLiteral("--format")};
  // The arguments are split in two: what the Qt parser gets, and the -W filters it would misread.
  // For "--check -Wno-notes a.txt" the parser sees "--check a.txt".
  QStringList parsed;
  QStringList filters;
  bool positionalOnly = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // Argument 0 is the program's name, which the parser expects to find in its place.
    if (i > 0 && !positionalOnly) {
      if (argument == QLatin1String("--")) {
        // The "--" itself is still copied to the parser below, so both agree on where the options
        // end. After it, a report may have a name such as "-Wfile".
        positionalOnly = true;
      } else if (argument.startsWith(QLatin1String("-W"))) {
        filters << argument;
        continue;
      } else if (valueOptions.contains(argument) && i + 1 < arguments.size()) {
        // The option and its value are copied as a pair, so in "-o -Wfile" the second word stays a
        // file name. An option standing last has no value to copy and is left to the parser to
        // complain about.
        parsed << argument << arguments[++i];
        continue;
      }
    }
    parsed << argument;
  }
  // parse reports an error instead of ending the program as process would, so the wording and the
  // exit status stay in our hands.
  if (!parser.parse(parsed)) return UsageError(parser.errorText());
  // Fonts come straight from their files, queues from libcups and nothing waits for events, so
  // the run needs no application object. What the object would have set up and the run does use
  // is the user's locale (system messages, the character sets of mail).
  std::setlocale(LC_ALL, "");
  // Help and version are answered before the options are checked against each other, so they need
  // neither a report nor an output.
  if (parser.isSet(help)) {
    // The parser's usage line names the program by its path; a help text names it by its name.
    QString text = parser.helpText();
    // Only the first line, up to its line end, is replaced; the parser's description and option
    // list follow unchanged.
    text.replace(0, text.indexOf(u'\n'),
                 QStringLiteral("Usage: %1 [options] REPORT...").arg(QLatin1String(ProgramName)));
    WriteOut(text);
    return HeadlessRun::Printed;
  }
  if (parser.isSet(version)) {
    WriteOut(QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() +
             '\n');
    return HeadlessRun::Printed;
  }

  // Counts the outputs asked for: -o together with --trace gives 2 and is refused below. --check
  // is left out of the sum because it must stand with a sum of 0.
  const int targets = int(parser.isSet(output)) + int(parser.isSet(printer)) +
                      int(parser.isSet(trace)) + int(parser.isSet(list));
  // This test comes first so that a check with an output gets the more exact message; the next one
  // then handles none or several outputs without a check.
  if (parser.isSet(check) && targets > 0)
    return UsageError(QStringLiteral("--check cannot be combined with -o, -P, --trace or --list."));
  if (targets != 1 && !parser.isSet(check))
    return UsageError(QStringLiteral("Give exactly one of -o, -P, --trace, --list and --check."));
  if (parser.isSet(plain) && (parser.isSet(check) || parser.isSet(list)))
    return UsageError(QStringLiteral("--plain cannot be combined with --check or --list."));
  Base.Plain = parser.isSet(plain);
  // values gathers the short and long forms of an option together, so "-o a --output b" counts as
  // 2. An option not given yields at most its one default and passes.
  if (parser.values(output).size() > 1 || parser.values(printer).size() > 1 ||
      parser.values(paper).size() > 1 || parser.values(encoding).size() > 1 ||
      parser.values(message).size() > 1 || parser.values(format).size() > 1)
    return UsageError(QStringLiteral("An option is given more than once."));
  // The filters were taken out before parsing, so the parser cannot object to them and a stray one
  // has to be caught here.
  if (!parser.isSet(check) && (!filters.isEmpty() || parser.isSet(format)))
    return UsageError(QStringLiteral("-W and --format go with --check."));
  for (const QString& filter : filters) {
    // This comes before the lookup because "notes" stands for a whole severity and sets a flag of
    // its own instead of joining TurnedOff.
    if (filter == QLatin1String("-Wno-notes")) {
      Base.Notes = false;
      continue;
    }
    if (!filter.startsWith(QLatin1String("-Wno-")))
      return UsageError(
          QStringLiteral("Unknown option %1: -W takes no-KIND or no-notes.").arg(filter));
    // The prefix "-Wno-" is 5 characters long, so what remains is the bare name of the kind.
    // CheckStatus compares it with the names of the findings, so it is stored without the prefix.
    const QString name = filter.mid(5);
    const FindingKind* kind = FindFindingKind(name.toStdString());
    if (!kind)
      return UsageError(QStringLiteral("Unknown kind of finding in %1; zazovuvivi-markup(5) "
                                       "lists them.")
                            .arg(filter));
    // CheckStatus shows errors whatever TurnedOff holds, so such a filter would have no effect; it
    // is refused instead of being ignored.
    if (kind->Severity == MarkupFinding::Kind::Error)
      return UsageError(QStringLiteral("%1: errors cannot be turned off.").arg(filter));
    Base.TurnedOff << name;
  }
  // Case does not matter, so "JSON" is accepted, while the error message quotes the value as
  // typed. Without the option the parser supplies "text".
  const QString formatName = parser.value(format).toLower();
  if (formatName == QLatin1String("json"))
    Base.Json = true;
  else if (formatName != QLatin1String("text"))
    return UsageError(QStringLiteral("Unknown format: %1").arg(parser.value(format)));
  if (parser.isSet(message)) {
    const QString value = parser.value(message);
    bool number = false;
    // For "all" the conversion fails and leaves 0, which is harmless because PrintEveryMessage
    // sets a number for each run. Without "all", a word, 0 or a negative number is refused.
    Base.Message = value.toInt(&number);
    EveryMessage = value == QLatin1String("all");
    if (!EveryMessage && (!number || Base.Message < 1))
      return UsageError(QStringLiteral("--message takes a message number or all: %1").arg(value));
    if (parser.isSet(list)) return UsageError(QStringLiteral("--list lists every message."));
  }
  // The tests above leave either one output or a check, so the last branch can only be the check.
  // ForPdf tells from the name whether it is a file, a folder or standard output.
  if (parser.isSet(output)) {
    Output = RenderOutput::ForPdf(parser.value(output));
    Base.Output = HeadlessRun::Target::Pdf;
  } else if (parser.isSet(printer)) {
    Output = RenderOutput(RenderOutput::Kind::Queue, parser.value(printer));
    Base.Output = HeadlessRun::Target::Queue;
  } else if (parser.isSet(trace)) {
    Output = RenderOutput(RenderOutput::Kind::Trace, {});
    Base.Output = HeadlessRun::Target::Trace;
  } else if (parser.isSet(list)) {
    Output = RenderOutput(RenderOutput::Kind::List, {});
  } else {
    Output = RenderOutput(RenderOutput::Kind::Check, {});
    Base.Output = HeadlessRun::Target::Check;
    // With a check, --quiet takes away the summary but not the findings.
    Base.Summary = !parser.isSet(quiet);
  }
  // Several documents cannot share one file, standard output or one queue job here. A trace
  // separates them by heading lines, a folder by file names, and a check makes no document.
  if (EveryMessage &&
      (Output.Type() == RenderOutput::Kind::Queue || Output.Type() == RenderOutput::Kind::File ||
       Output.Type() == RenderOutput::Kind::StandardOutput))
    return UsageError(QStringLiteral("--message all needs -o with a folder, or --trace."));
  // A trace, a list and a check carry no name, so an empty one is an error for -o and -P alone.
  if (Output.Named().isEmpty()) {
    if (parser.isSet(output)) return UsageError(QStringLiteral("No output file given."));
    if (parser.isSet(printer)) return UsageError(QStringLiteral("No printer given."));
  }
  // For a folder this is the folder's name; Run puts the PDF of the report in its place.
  Base.Destination = Output.Named();

  const QString paperName = parser.value(paper).toLower();
  if (paperName == QLatin1String("a4"))
    Base.Paper = PaperLayout::A4();
  else if (paperName == QLatin1String("letter"))
    Base.Paper = PaperLayout::Letter();
  else
    return UsageError(QStringLiteral("Unknown paper size: %1").arg(parser.value(paper)));

  const QString encodingName = parser.value(encoding).toLower();
  if (encodingName == QLatin1String("auto"))
    Base.Encoding = ReportEncoding::Auto;
  else if (encodingName == QLatin1String("cp1252"))
    Base.Encoding = ReportEncoding::Cp1252;
  else if (encodingName == QLatin1String("utf-8"))
    Base.Encoding = ReportEncoding::Utf8;
  else
    return UsageError(QStringLiteral("Unknown encoding: %1").arg(parser.value(encoding)));

  Reports = parser.positionalArguments();
  if (Reports.isEmpty()) return UsageError(QStringLiteral("Give at least one report file."));
  // A second "-" would find the input already used up.
  if (Reports.count(QStringLiteral("-")) > 1)
    return UsageError(QStringLiteral("Standard input can be read only once."));
  // A check silences the progress too, but its summary was settled above by --quiet alone.
  Quiet = parser.isSet(quiet) || parser.isSet(check);
  return std::nullopt;
}

// Gives either a source or the failure that took its place. Outside a check the failure has then
// been told already, so callers just turn it into a status.
RenderJob::Opened RenderJob::OpenSource(const HeadlessRun::Options& options) {
  try {
    // A folder is read as the run reads it: a mail folder's messages, or refused in its words.
    std::shared_ptr<ReportSource> source =
        options.Report == QLatin1String("-")
            ? std::make_shared<ReportSource>(TTextFile::OpenStandardInput(), options.Encoding)
            : OpenReport(options.Report, options.Encoding);
    // The messages are asked for now so that a file that cannot be read fails inside this try, not
    // later in a caller that does not expect it.
    source->Messages();
    return {std::move(source), {}};
  } catch (...) {
    // FailedRun needs the exception still being handled, so the result is made here and kept for
    // the caller.
    Opened failed{nullptr, FailedRun()};
    // A check tells the refusal as a finding, in its own run.
    if (options.Output != HeadlessRun::Target::Check) {
      const QString text = ErrorBoxText(failed.Failure.Message);
      Complain(options.Name.isEmpty() ? text : options.Name + QStringLiteral(": ") + text);
    }
    return failed;
  }
}

// A report that could not be opened is refused, unless what failed was the machine's memory.
int RenderJob::StatusOfFailure(const RunResult& failure) {
  // The two cases are told apart by the message text, so FailedRun must give memory failures
  // exactly the text of OutOfMemoryMessage.
  return failure.Message == OutOfMemoryMessage() ? HeadlessRun::OutputFailed : HeadlessRun::Refused;
}

// One line for each message of each file: number, date, sender, subject, whether it holds a report.
int RenderJob::ListMessages() const {
  // Higher statuses are worse, so the maximum is kept. A file that fails is skipped and the rest
  // are still listed.
  int worst = HeadlessRun::Printed;
  for (const QString& report : Reports) {
    HeadlessRun::Options one = Base;
    one.Report = report;
    one.Name = HeadlessRun::DisplayName(report);
    const Opened opened = OpenSource(one);
    const std::shared_ptr<ReportSource>& source = opened.Source;
    if (!source) {
      worst = std::max<int>(worst, StatusOfFailure(opened.Failure));
      continue;
    }
    // The lines of one file are gathered before they are written, so a file whose headers fail
    // halfway leaves no partial list.
    QString lines;
    try {
      // A subject or sender is the sender's own text: nothing in it may steer the terminal.
      for (const MessageSummary& m : source->Listing())
        lines +=
            QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                .arg(m.Number)
                .arg(EscapeControls(m.Date), EscapeControls(m.Sender), EscapeControls(m.Subject),
                     m.HoldsReport ? QStringLiteral("report") : QStringLiteral("no report"));
    } catch (...) {
      // A header that needs the mail module, when it cannot be loaded.
      const RunResult failed = FailedRun();
      Complain(one.Name + QStringLiteral(": ") + ErrorBoxText(failed.Message));
      worst = std::max<int>(worst, StatusOfFailure(failed));
      continue;
    }
    WriteOut(lines);
  }
  // The lines may still sit in the buffer, so a failed write can come to light only here. It
  // outranks the failures of single files.
  if (std::fflush(stdout) != 0) {
    Complain(QStringLiteral("Cannot write the list to standard output"));
    return HeadlessRun::OutputFailed;
  }
  return worst;
}

// Settles the outputs before the first page is printed, so a bad name for the last report does not
// leave the earlier ones half done. It also fills Pdfs and Sources, which Run and
// PrintEveryMessage use by the report's index. An empty result means go on.
std::optional<int> RenderJob::CheckOutputs() {
  const bool several = Reports.size() > 1;
  if (several && (Output.Type() == RenderOutput::Kind::File ||
                  Output.Type() == RenderOutput::Kind::StandardOutput))
    return UsageError(QStringLiteral("For several reports, -o must name a folder."));
  if (Output.Type() == RenderOutput::Kind::StandardOutput && ::isatty(STDOUT_FILENO)) {
    Complain(QStringLiteral("The PDF is not written to a terminal; give -o FILE or pipe it."));
    return HeadlessRun::OutputRefused;
  }
  // The outputs the run would write, to be tested below. A queue and a check add none.
  std::vector<QString> names;
  if (Output.IsFolder()) {
    for (const QString& report : Reports) {
      if (report == QLatin1String("-"))
        return UsageError(
            QStringLiteral("Standard input has no name to give its PDF in a folder."));
      // One entry is added per report in the order of Reports, so the same index serves for both.
      Pdfs.push_back(Output.PdfFor(report));
    }
    // The entries stay empty unless every message is printed; PrintEveryMessage opens the source
    // itself when it finds none.
    Sources.resize(size_t(Reports.size()));
    for (size_t i = 0; i < Pdfs.size(); ++i) {
      if (!EveryMessage) {
        names.push_back(Pdfs[i]);
        continue;
      }
      // Each message's name is known only from the mailbox, so it is opened now, once.
      HeadlessRun::Options one = Base;
      one.Report = Reports[qsizetype(i)];
      one.Name = HeadlessRun::DisplayName(one.Report);
      Opened opened = OpenSource(one);
      if (opened.Source && opened.Source->IsMailbox()) {
        // The same selection is used later for printing, so the names tested here are those that
        // will be written.
        const std::vector<int> numbers = MessagesToPrint(*opened.Source);
        for (const int number : numbers)
          names.push_back(RenderOutput::PdfForMessage(Pdfs[i], number));
        // A mailbox without a message to print still gets one run, which refuses it, and that run
        // has the plain name as its destination.
        if (numbers.empty()) names.push_back(Pdfs[i]);
      } else if (opened.Source) {
        names.push_back(Pdfs[i]);
      }
      // A failure is kept as well, though it adds no name: the report is then counted as failed in
      // its turn without being opened and complained about twice.
      Sources[i] = std::move(opened);
    }
    QSet<QString> taken;
    for (const QString& pdf : names) {
      // Paths are compared in tidy form, so "out//a.pdf" and "out/a.pdf" count as one. Reports
      // x/a.txt and y/a.txt clash this way, as does a-2.txt with message 2 of the mailbox a.txt.
      const QString clean = QDir::cleanPath(pdf);
      if (taken.contains(clean))
        return UsageError(QStringLiteral("Two reports would both be written to %1.").arg(pdf));
      taken.insert(clean);
    }
  } else if (Output.WritesPdf()) {
    names.push_back(Output.Named());
  } else if (Output.Type() == RenderOutput::Kind::Trace) {
    // A trace goes to standard output, so it is tested under that name, for instance when standard
    // output is redirected into a report.
    names.push_back(QStringLiteral("-"));
  }
  // A run never writes over one of its own reports, and a refused output stops the whole run.
  try {
    std::vector<KeptFile> reportFiles;
    for (const QString& report : Reports)
      if (auto kept = KeptFile::At(report, HeadlessRun::DisplayName(report)))
        reportFiles.push_back(*kept);
    for (const QString& name : names) OutputFile::Check(name, reportFiles);
  } catch (const EOutputRefused& refused) {
    Complain(QString::fromStdString(refused.what()));
    return HeadlessRun::OutputRefused;
  }
  // A name ending in "/" is a folder the run may make.
  if (Output.IsFolder() && !QDir().mkpath(Output.Named())) {
    Complain(QStringLiteral("Cannot make the folder %1").arg(Output.Named()));
    return HeadlessRun::OutputFailed;
  }
  return std::nullopt;
}

// Expects that Parse has returned without a status. A list needs no output tests and no progress;
// otherwise CheckOutputs must come before the loop, because the loop reads the Pdfs it fills.
int RenderJob::Run() {
  if (Output.Type() == RenderOutput::Kind::List) return ListMessages();
  if (const std::optional<int> refused = CheckOutputs()) return *refused;

  // A check's standard error is for its findings alone.
  Progress progress(Progress::ForStandardError(Quiet));
  const bool several = Reports.size() > 1;
  // A failed report does not stop the others; the exit status is the highest one met, so statuses
  // 0, 1 and 0 end as 1.
  int worst = HeadlessRun::Printed;
  for (qsizetype i = 0; i < Reports.size(); ++i) {
    // Each report starts from a fresh copy of Base, so a name or destination set for one cannot
    // reach the next.
    HeadlessRun::Options one = Base;
    one.Report = Reports[i];
    // Reading failures always name the report; with several, every message does.
    one.Name = Reports[i].isEmpty() ? QString() : HeadlessRun::DisplayName(Reports[i]);
    one.NameEveryMessage = several;
    if (Output.IsFolder()) one.Destination = Pdfs[size_t(i)];
    // Several traces share one stream, so a heading line marks where each begins. A single trace
    // gets none.
    if (several && Output.Type() == RenderOutput::Kind::Trace)
      StandardOutput() << "report " << RecorderDevice::Quote(one.Name.toLocal8Bit().toStdString())
                       << '\n';
    progress.StartReport(one.Name, several);
    if (EveryMessage) {
      worst = std::max(worst, PrintEveryMessage(std::move(one), progress, size_t(i)));
      continue;
    }
    // Each run's print session starts from the engine of program start, so every document is
    // the one a run of its own would make.
    HeadlessRun run(std::move(one), progress);
    worst = std::max(worst, run.Execute());
  }
  return worst;
}

// With reports in messages 1 and 3 of 4 this gives 1 and 3, and with --plain 1 to 4. It may be
// empty, which the callers handle themselves.
std::vector<int> RenderJob::MessagesToPrint(ReportSource& source) const {
  std::vector<int> numbers;
  for (const MessageSummary& m : source.Messages())
    if (m.HoldsReport || Base.Plain) numbers.push_back(m.Number);
  return numbers;
}

// Each message of a mailbox that holds a report, as a document of its own: NAME-N.pdf in the
// folder, or its trace after a line "message N".
int RenderJob::PrintEveryMessage(HeadlessRun::Options options, Progress& progress, size_t report) {
  // The size is tested first because Sources is filled for a folder alone; a trace or a check
  // opens its report here. The source is moved out, which is fine as each report comes by once.
  Opened opened = report < Sources.size() && Sources[report] ? std::move(*Sources[report])
                                                             : OpenSource(options);
  // A check has not been told of the failure yet. Its run opens the file again and turns the
  // refusal into a finding.
  if (!opened.Source && options.Output == HeadlessRun::Target::Check) {
    HeadlessRun run(std::move(options), progress);
    // Standard input is used up: the check hears why it could not be read, not that it is empty.
    if (run.ReadsStandardInput()) return run.EndWith(opened.Failure);
    return run.Execute();
  }
  // OpenSource has complained already, so only the status is left to give.
  if (!opened.Source) return StatusOfFailure(opened.Failure);
  const std::shared_ptr<ReportSource> source = std::move(opened.Source);
  // All runs of this report share the one opened source, so the file is not read again for each
  // message and standard input works too.
  options.Source = source;
  std::vector<int> numbers = MessagesToPrint(*source);
  // A file that is not a mailbox prints as it is; a mailbox without a report is refused by the run.
  if (!source->IsMailbox() || numbers.empty()) numbers = {0};
  int worst = HeadlessRun::Printed;
  // The report's own PDF name is kept as the base for the message names: with a.pdf, message 3
  // goes to a-3.pdf. Each pass starts from this name, not from the one before.
  const QString pdf = options.Destination;
  for (const int number : numbers) {
    HeadlessRun::Options one = options;
    one.Message = number;
    // Number 0 leaves the choice of message to the run, so the destination stays as it is and the
    // trace gets no heading.
    if (source->IsMailbox() && number > 0) {
      if (Output.IsFolder())
        one.Destination = RenderOutput::PdfForMessage(pdf, number);
      else if (one.Output == HeadlessRun::Target::Trace)
        StandardOutput() << "message " << number << '\n';
    }
    HeadlessRun run(std::move(one), progress);
    worst = std::max(worst, run.Execute());
  }
  return worst;
}
