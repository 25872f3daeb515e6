// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Turns the program's arguments into one of two outcomes: text to print with an exit code, or a
// start with an optional report file. Parse returns at the first case that applies, so a parse
// error beats help, help beats version, and version beats the check on the number of files.
// ReportPathAsMeant, which the main window also uses for typed paths, resolves the file argument
// first.
const QString ProgramName = QStringLiteral("zazovuvivi");
constexpr int UsageError = 2;

}  // namespace

CommandLine CommandLine::Parse(const QStringList& arguments) {
  CommandLine result;
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Prints play-by-mail game turn reports."));
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("The report to print; it fills the path box."),
                               QStringLiteral("[FILE]"));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  // parse() rather than process(): process() ends the program itself, with its own exit codes.
  if (!parser.parse(arguments)) {
    result.Output = ProgramName + QStringLiteral(": ") + parser.errorText() +
                    QStringLiteral("\nTry '") + ProgramName + QStringLiteral(" --help'.\n");
    result.ExitCode = UsageError;
    return result;
  }
  if (parser.isSet(help)) {
    // The parser's own text names the program by its path; a help text names it by its name.
    QString text = parser.helpText();
    // The newline at usageEnd stays, so the option list below keeps its layout.
    const qsizetype usageEnd = text.indexOf(u'\n');
    text.replace(0, usageEnd,
                 QStringLiteral("Usage: ") + ProgramName + QStringLiteral(" [options] [FILE]"));
    result.Output = text;
    result.ExitCode = 0;
    return result;
  }
  if (parser.isSet(version)) {
    result.Output = ProgramName + QStringLiteral(" ") + QStringLiteral(ZAZOVUVIVI_VERSION) +
                    QStringLiteral("\n");
    result.ExitCode = 0;
    return result;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    result.Output = ProgramName + QStringLiteral(": one report at a time; ") +
                    QString::number(files.size()) + QStringLiteral(" were given\n");
    result.ExitCode = UsageError;
    return result;
  }
  // Resolved before it is made absolute, or ~/r.txt would land below the current folder. From
  // /home/u/b, ../r.txt ends as /home/u/r.txt.
  if (!files.isEmpty()) {
    // A launcher may hand over the file as a URL.
    result.File =
        QDir::cleanPath(QFileInfo(ReportPathAsMeant(files.constFirst())).absoluteFilePath());
  }
  return result;
}

QString ReportPathAsMeant(const QString& given) {
  const QString path = given.trimmed();
  if (path.startsWith(QStringLiteral("~/"))) return QDir::homePath() + path.mid(1);
  if (path.startsWith(QStringLiteral("file:"))) {
    const QUrl url(path);
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return path;
}
