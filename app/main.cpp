// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/PlatformChoice.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "app/windows/WindowRoles.h"
#include "platform/shell/Application.h"

int main(int argc, char** argv) {
  // Read before the application object exists, so --help and --version need no display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const CommandLine command = CommandLine::Parse(arguments);
  if (command.ExitCode >= 0) {
    std::fputs(command.Output.toLocal8Bit().constData(), command.ExitCode == 0 ? stdout : stderr);
    return command.ExitCode;
  }

  // Settled before the application object, which would abort without a display.
  const PlatformChoice::Surroundings around = PlatformChoice::Actual(argc, argv);
  const QString missing = PlatformChoice::MissingDisplay(around);
  if (!missing.isEmpty()) {
    std::fputs((missing + u'\n').toLocal8Bit().constData(), stderr);
    return 1;
  }
  const QString platform = PlatformChoice::PlatformToAsk(around);
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform.toLatin1());

  QApplication app(argc, argv);
  PlatformChoice::LoadQtTranslations(app);
  QApplication::setApplicationName("zazovuvivi");
  QApplication::setDesktopFileName("zazovuvivi");
  QApplication::setWindowIcon(QIcon(":/icons/zazovuvivi.svg"));
  WindowRoles::Install();

  Application()->Initialize();
  Application()->Title = "Vuzavuro Diri Dovuv";

  // The main window first: its create handler runs before any other window exists.
  TForm1 form1;
  form1.StopJobsBySignals();
  // A report named on the command line wins over the one remembered from last time.
  if (!command.File.isEmpty()) form1.SetReportFile(command.File);
  // Closing the status window or Escape in it cancels the main window's job, whose pages it counts.
  TPrintingStatusForm printingStatusForm(&form1, [&form1] { return form1.CancelJob(); });
  form1.ShowProgressIn(&printingStatusForm);
  TForm2 form2(&form1);
  TForm3 form3(&form1);

  Application()->Run(&form1);
  return 0;
}
