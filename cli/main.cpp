#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "cli/HeadlessRun.h"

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

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application; nothing is ever shown, so no display is needed either.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QtMessage);
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QLatin1String(HeadlessRun::ProgramName));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZAZOVUVIVI_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Prints a play-by-mail game report without the window program."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("Write the printed document as PDF to <file>."),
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
  const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                 QStringLiteral("Do not report the pages as they are printed."));
  const QCommandLineOption encoding(
      QStringLiteral("encoding"),
      QStringLiteral("How the report is read: auto (a MIME message, UTF-8 or code page 1252, told "
                     "by the file), cp1252 (byte for byte) or utf-8 (default auto)."),
      QStringLiteral("name"), QStringLiteral("auto"));
  parser.addOptions({output, printer, trace, paper, encoding, quiet});
  parser.addPositionalArgument(QStringLiteral("report"),
                               QStringLiteral("The report file; - reads standard input."),
                               QStringLiteral("REPORT"));

  if (!parser.parse(QCoreApplication::arguments())) return UsageError(parser.errorText());
  if (parser.isSet(help)) {
    WriteOut(parser.helpText());
    return HeadlessRun::Printed;
  }
  if (parser.isSet(version)) {
    WriteOut(QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() +
             '\n');
    return HeadlessRun::Printed;
  }

  HeadlessRun::Options options;
  const int targets =
      int(parser.isSet(output)) + int(parser.isSet(printer)) + int(parser.isSet(trace));
  if (targets != 1) return UsageError(QStringLiteral("Give exactly one of -o, -P and --trace."));
  if (parser.values(output).size() > 1 || parser.values(printer).size() > 1 ||
      parser.values(paper).size() > 1 || parser.values(encoding).size() > 1)
    return UsageError(QStringLiteral("An option is given more than once."));
  if (parser.isSet(output)) {
    options.Output = HeadlessRun::Target::Pdf;
    options.Destination = parser.value(output);
    if (options.Destination.isEmpty()) return UsageError(QStringLiteral("No output file given."));
  } else if (parser.isSet(printer)) {
    options.Output = HeadlessRun::Target::Queue;
    options.Destination = parser.value(printer);
    if (options.Destination.isEmpty()) return UsageError(QStringLiteral("No printer given."));
  } else {
    options.Output = HeadlessRun::Target::Trace;
  }

  const QString paperName = parser.value(paper).toLower();
  if (paperName == QLatin1String("a4"))
    options.Paper = QPageSize(QPageSize::A4);
  else if (paperName == QLatin1String("letter"))
    options.Paper = QPageSize(QPageSize::Letter);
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
  if (reports.size() != 1) return UsageError(QStringLiteral("Give exactly one report file."));
  options.Report = reports.constFirst();
  options.Quiet = parser.isSet(quiet);

  HeadlessRun run(std::move(options));
  return run.Execute();
}
