// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "cli/HeadlessRun.h"
#include "cli/Progress.h"
#include "platform/Errors.h"
#include "platform/devices/OutputFile.h"
#include "platform/devices/RecorderDevice.h"
#include "reading/ReportSource.h"

namespace {

int UsageError(const QString& text) {
  HeadlessRun::Complain(text);
  HeadlessRun::Complain(QStringLiteral("Try '%1 --help' for more information.")
                            .arg(QCoreApplication::applicationName()));
  return HeadlessRun::UsageError;
}

// Qt's notes go to standard error under our name; the one about a missing runtime folder is
// expected without a desktop session and says nothing about the run.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  HeadlessRun::Complain(text);
}

void WriteOut(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// -o names a folder when it ends in "/" or is an existing folder.
bool IsFolder(const QString& output) {
  return output.endsWith(QLatin1Char('/')) || QFileInfo(output).isDir();
}

// FOLDER/turn12.pdf for turn12.txt.
QString PdfInFolder(const QString& folder, const QString& report) {
  const QFileInfo info(report);
  const QString stem = info.completeSuffix().isEmpty()
                           ? info.fileName()
                           : info.fileName().left(info.fileName().lastIndexOf(QLatin1Char('.')));
  return QDir(folder).filePath(stem + QStringLiteral(".pdf"));
}

// One line for each message of each file: number, date, sender, subject, whether it holds a report.
int ListMessages(const QStringList& reports, const HeadlessRun::Options& options) {
  int worst = HeadlessRun::Printed;
  for (const QString& report : reports) {
    HeadlessRun::Options one = options;
    one.Report = report;
    one.Name = HeadlessRun::DisplayName(report);
    const std::shared_ptr<ReportSource> source = HeadlessRun::OpenSource(one);
    if (!source) {
      worst = std::max<int>(worst, HeadlessRun::Refused);
      continue;
    }
    QString lines;
    try {
      for (const MessageSummary& m : source->Listing())
        lines += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                     .arg(m.Number)
                     .arg(m.Date, m.Sender, m.Subject,
                          m.HoldsReport ? QStringLiteral("report") : QStringLiteral("no report"));
    } catch (const std::exception& error) {
      // A header that needs the mail module, when it cannot be loaded.
      HeadlessRun::Complain(one.Name + QStringLiteral(": ") +
                            ErrorBoxText(QString::fromUtf8(error.what())));
      worst = std::max<int>(worst, HeadlessRun::Refused);
      continue;
    }
    WriteOut(lines);
  }
  if (std::fflush(stdout) != 0) {
    HeadlessRun::Complain(QStringLiteral("Cannot write the list to standard output"));
    return HeadlessRun::OutputFailed;
  }
  return worst;
}

// Each message of a mailbox that holds a report, as a document of its own: NAME-N.pdf in the
// folder, or its trace after a line "message N".
int PrintEveryMessage(HeadlessRun::Options options, bool intoFolder, Progress& progress) {
  const std::shared_ptr<ReportSource> source = HeadlessRun::OpenSource(options);
  if (!source && options.Output == HeadlessRun::Target::Check) {
    // The run tells the check why the file is refused.
    HeadlessRun run(std::move(options), progress);
    return run.Execute();
  }
  if (!source) return HeadlessRun::Refused;
  options.Source = source;
  std::vector<int> numbers;
  for (const MessageSummary& m : source->Messages())
    if (m.HoldsReport) numbers.push_back(m.Number);
  // A file that is not a mailbox prints as it is; a mailbox without a report is refused by the run.
  if (!source->IsMailbox() || numbers.empty()) numbers = {0};
  int worst = HeadlessRun::Printed;
  const QString pdf = options.Destination;
  for (const int number : numbers) {
    HeadlessRun::Options one = options;
    one.Message = number;
    if (source->IsMailbox() && number > 0) {
      if (intoFolder)
        one.Destination = pdf.left(pdf.size() - 4) + QStringLiteral("-%1.pdf").arg(number);
      else if (one.Output == HeadlessRun::Target::Trace)
        HeadlessRun::Out() << "message " << number << '\n';
    }
    HeadlessRun run(std::move(one), progress);
    worst = std::max(worst, run.Execute());
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QtMessage);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCoreApplication::setApplicationName(QLatin1String(HeadlessRun::ProgramName));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZAZOVUVIVI_VERSION));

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
                     "standard error as FILE:LINE:COLUMN: error|warning: TEXT, then a summary "
                     "line per report. Exit status 1 when any report has a finding."));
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
  parser.addOptions({output, printer, trace, check, list, message, paper, encoding, quiet});
  parser.addPositionalArgument(
      QStringLiteral("report"),
      QStringLiteral("The report files, printed one after another; - reads standard input."),
      QStringLiteral("REPORT..."));

  if (!parser.parse(arguments)) return UsageError(parser.errorText());
  // Fonts come straight from their files, queues from libcups and nothing waits for events, so
  // the run needs no application object. What the object would have set up and the run does use
  // is the user's locale (system messages, the character sets of mail).
  std::setlocale(LC_ALL, "");
  if (parser.isSet(help)) {
    // The parser's usage line names the program by its path; a help text names it by its name.
    QString text = parser.helpText();
    text.replace(0, text.indexOf(u'\n'),
                 QStringLiteral("Usage: %1 [options] REPORT...")
                     .arg(QLatin1String(HeadlessRun::ProgramName)));
    WriteOut(text);
    return HeadlessRun::Printed;
  }
  if (parser.isSet(version)) {
    WriteOut(QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() +
             '\n');
    return HeadlessRun::Printed;
  }

  HeadlessRun::Options options;
  const int targets = int(parser.isSet(output)) + int(parser.isSet(printer)) +
                      int(parser.isSet(trace)) + int(parser.isSet(list));
  if (parser.isSet(check) && targets > 0)
    return UsageError(QStringLiteral("--check cannot be combined with -o, -P, --trace or --list."));
  if (targets != 1 && !parser.isSet(check))
    return UsageError(QStringLiteral("Give exactly one of -o, -P, --trace, --list and --check."));
  if (parser.values(output).size() > 1 || parser.values(printer).size() > 1 ||
      parser.values(paper).size() > 1 || parser.values(encoding).size() > 1 ||
      parser.values(message).size() > 1)
    return UsageError(QStringLiteral("An option is given more than once."));
  bool everyMessage = false;
  if (parser.isSet(message)) {
    const QString value = parser.value(message);
    bool number = false;
    options.Message = value.toInt(&number);
    everyMessage = value == QLatin1String("all");
    if (!everyMessage && (!number || options.Message < 1))
      return UsageError(QStringLiteral("--message takes a message number or all: %1").arg(value));
    if (parser.isSet(list)) return UsageError(QStringLiteral("--list lists every message."));
  }
  if (everyMessage &&
      (parser.isSet(printer) || (parser.isSet(output) && !IsFolder(parser.value(output)))))
    return UsageError(QStringLiteral("--message all needs -o with a folder, or --trace."));
  if (parser.isSet(output)) {
    options.Output = HeadlessRun::Target::Pdf;
    options.Destination = parser.value(output);
    if (options.Destination.isEmpty()) return UsageError(QStringLiteral("No output file given."));
  } else if (parser.isSet(printer)) {
    options.Output = HeadlessRun::Target::Queue;
    options.Destination = parser.value(printer);
    if (options.Destination.isEmpty()) return UsageError(QStringLiteral("No printer given."));
  } else if (parser.isSet(trace)) {
    options.Output = HeadlessRun::Target::Trace;
  } else if (parser.isSet(check)) {
    options.Output = HeadlessRun::Target::Check;
    options.Summary = !parser.isSet(quiet);
  }

  const QString paperName = parser.value(paper).toLower();
  if (paperName == QLatin1String("a4"))
    options.Paper = PaperLayout::A4();
  else if (paperName == QLatin1String("letter"))
    options.Paper = PaperLayout::Letter();
  else
    return UsageError(QStringLiteral("Unknown paper size: %1").arg(parser.value(paper)));

  const QString encodingName = parser.value(encoding).toLower();
  if (encodingName == QLatin1String("auto"))
    options.Encoding = ReportEncoding::Auto;
  else if (encodingName == QLatin1String("cp1252"))
    options.Encoding = ReportEncoding::Cp1252;
  else if (encodingName == QLatin1String("utf-8"))
    options.Encoding = ReportEncoding::Utf8;
  else
    return UsageError(QStringLiteral("Unknown encoding: %1").arg(parser.value(encoding)));

  const QStringList reports = parser.positionalArguments();
  if (reports.isEmpty()) return UsageError(QStringLiteral("Give at least one report file."));
  if (reports.count(QStringLiteral("-")) > 1)
    return UsageError(QStringLiteral("Standard input can be read only once."));
  if (parser.isSet(list)) return ListMessages(reports, options);
  const bool several = reports.size() > 1;
  const bool intoFolder = options.Output == HeadlessRun::Target::Pdf &&
                          options.Destination != QLatin1String("-") &&
                          IsFolder(options.Destination);
  if (several && options.Output == HeadlessRun::Target::Pdf && !intoFolder)
    return UsageError(QStringLiteral("For several reports, -o must name a folder."));
  std::vector<QString> destinations;
  if (intoFolder) {
    QSet<QString> taken;
    for (const QString& report : reports) {
      if (report == QLatin1String("-"))
        return UsageError(
            QStringLiteral("Standard input has no name to give its PDF in a folder."));
      const QString pdf = PdfInFolder(options.Destination, report);
      if (taken.contains(pdf))
        return UsageError(QStringLiteral("Two reports would both be written to %1.").arg(pdf));
      taken.insert(pdf);
      destinations.push_back(pdf);
    }
  }
  // Every output is looked at before anything is printed: a run never writes over one of its
  // own reports, and a refused output stops the whole run.
  try {
    std::vector<KeptFile> reportFiles;
    for (const QString& report : reports)
      if (auto kept = KeptFile::At(report, HeadlessRun::DisplayName(report)))
        reportFiles.push_back(*kept);
    if (intoFolder) {
      for (const QString& pdf : destinations) OutputFile::Check(pdf, reportFiles);
    } else if (options.Output == HeadlessRun::Target::Pdf) {
      OutputFile::Check(options.Destination, reportFiles);
    } else if (options.Output == HeadlessRun::Target::Trace) {
      OutputFile::Check(QStringLiteral("-"), reportFiles);
    }
  } catch (const EOutputRefused& refused) {
    HeadlessRun::Complain(QString::fromStdString(refused.what()));
    return HeadlessRun::OutputRefused;
  }
  if (intoFolder) {
    // A name ending in "/" is a folder the run may make.
    if (!QDir().mkpath(options.Destination)) {
      HeadlessRun::Complain(QStringLiteral("Cannot make the folder %1").arg(options.Destination));
      return HeadlessRun::OutputFailed;
    }
  }

  // A check's standard error is for its findings alone.
  Progress progress(Progress::ForStandardError(parser.isSet(quiet) || parser.isSet(check)));
  int worst = HeadlessRun::Printed;
  for (qsizetype i = 0; i < reports.size(); ++i) {
    HeadlessRun::Options one = options;
    one.Report = reports[i];
    // Reading failures always name the report; with several, every message does.
    one.Name = reports[i].isEmpty() ? QString() : HeadlessRun::DisplayName(reports[i]);
    one.NameEveryMessage = several;
    if (intoFolder) one.Destination = destinations[size_t(i)];
    if (several && options.Output == HeadlessRun::Target::Trace) {
      HeadlessRun::Out() << "report " << RecorderDevice::Quote(one.Name.toLocal8Bit().toStdString())
                         << '\n';
    }
    progress.StartReport(one.Name, several);
    if (everyMessage) {
      worst = std::max(worst, PrintEveryMessage(std::move(one), intoFolder, progress));
      continue;
    }
    // Each run's print session starts from the engine of program start, so every document is
    // the one a run of its own would make.
    HeadlessRun run(std::move(one), progress);
    worst = std::max(worst, run.Execute());
  }
  return worst;
}
