// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/shell/Dialogs.h"

class QWidget;

// The application object: its title, the main window, the message loop and the error box that
// every window event handler runs under.
class TApplication {
 public:
  QString Title;

  void Initialize();
  int Run(QWidget* mainForm);

  // Plain message box: the title as caption, one OK button.
  void ShowMessage(const QString& text);
  // Error box for an error no handler dealt with: error icon, the text as ErrorBoxText makes it.
  void ShowException(const QString& message);

  // Runs a window event handler; any error it raises ends in the error box instead of crossing
  // Qt's event loop.
  void Guard(const std::function<void()>& handler);

  DialogSeam& Dialogs();
  // Tests install their own answers; nullptr restores the real dialogs.
  void SetDialogs(std::unique_ptr<DialogSeam> dialogs);

  QWidget* MainForm = nullptr;

 private:
  std::unique_ptr<DialogSeam> Seam;
};

TApplication* Application();
