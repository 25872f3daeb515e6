// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QWidget>

#include "engine/CustomPrinters.h"

// Stays above every other window while a report prints and names the page being printed.
class TPrintingStatusForm : public QWidget {
  Q_OBJECT
 public:
  explicit TPrintingStatusForm(QWidget* mainWindow);
  ~TPrintingStatusForm() override;

  QLabel* Label1;

  // Shown and focused; centred over the main window the first time, later where it was left.
  void ShowAndFocus();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* MainWindow;
  bool PlacedOnce = false;
};

inline TPrintingStatusForm* PrintingStatusForm = nullptr;

// What a print job shows while it runs: the page in the status window, the main window disabled.
class PrintingProgress : public CustomPrinters::ProgressDisplay {
 public:
  explicit PrintingProgress(QWidget* mainWindow) : MainWindow(mainWindow) {}
  void SetStatusText(const std::string& text) override;
  void ShowStatus() override;
  void HideStatus() override;
  void DisableMainWindow() override;
  void EnableMainWindow() override;

 private:
  QWidget* MainWindow;
};
