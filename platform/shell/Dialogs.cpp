// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Dialogs.h"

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
  return Application()->Dialogs().Print(parent, Printer);
}
