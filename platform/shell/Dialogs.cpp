// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Dialogs.h"

#include <QPrintEngine>

#include "platform/shell/Application.h"

// Both dialogs put their requests through the application's DialogSeam, and the chosen path is
// copied back only after a confirmed open, so cancelling leaves FileName as it was.
bool TOpenDialog::Execute(QWidget* parent) {
  DialogSeam::OpenFileRequest request{FileName, Filter, InitialDir};
  if (!Application()->Dialogs().OpenFile(parent, request)) return false;
  FileName = request.FileName;
  return true;
}

bool TPrintDialog::Execute(QWidget* parent) {
  // A job's choices are that job's: the next one starts at all pages, one copy and no file name,
  // and keeps only the printer. A range of 1 to 9999 is what lets Qt's "Pages" field take entries
  // such as "1-3,5"; the dialog still opens at all pages.
  Printer.setPrintRange(QPrinter::AllPages);
  Printer.setFromTo(1, 9999);
  Printer.setCopyCount(1);
  // Not setOutputFileName: an empty name would also swap the PDF entry for the default queue.
  Printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, QString());
  return Application()->Dialogs().Print(parent, Printer);
}
