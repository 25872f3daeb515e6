// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// `zazovuvivi [FILE]`: the report to put in the path box, or the text --help and --version print.
struct CommandLine {
  QString File;       // absolute; empty when none was given
  QString Output;     // for standard output (help, version) or standard error (a usage error)
  int ExitCode = -1;  // -1: start the program; otherwise end at once with this code

  // Arguments as main() gets them, the program's name first. Needs no application object, so
  // --help works without a display.
  static CommandLine Parse(const QStringList& arguments);
};

// A report path as the user gave it, typed or on the command line: surrounding blanks dropped, a
// leading ~/ for the home folder, a file:// address for its file. Anything else is left as given.
QString ReportPathAsMeant(const QString& given);
