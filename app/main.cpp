#include <QApplication>
#include <QIcon>

#include "app/MainWindow.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "platform/shell/Application.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("zazovuvivi");
  QApplication::setDesktopFileName("zazovuvivi");
  QApplication::setWindowIcon(QIcon(":/icons/zazovuvivi.svg"));

  Application()->Initialize();
  Application()->Title = "Vuzavuro Diri Dovuv";

  // The main window first: its create handler runs before any other window exists.
  TForm1 form1;
  TPrintingStatusForm printingStatusForm(&form1);
  TForm2 form2;
  TForm3 form3;

  Application()->Run(&form1);
  return 0;
}
