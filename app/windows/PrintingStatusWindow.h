// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "engine/CustomPrinters.h"

// Stays above every other window while a report prints and names the page being printed.
class TPrintingStatusForm : public QWidget {
  Q_OBJECT
 public:
  // cancelJob is what closing the window or Escape in it asks for: that the job under way stop.
  // It answers false when no job is under way, and Escape then goes on as any other key.
  TPrintingStatusForm(QWidget* mainWindow, std::function<bool()> cancelJob);
  ~TPrintingStatusForm() override;

  QLabel* Label1;
  // Below the label: what closing the window or Escape also does.
  QPushButton* CancelButton;

  // Shown and focused; centred over the main window the first time, later where it was left.
  void ShowAndFocus();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* MainWindow;
  std::function<bool()> CancelJob;
  bool PlacedOnce = false;
};

inline TPrintingStatusForm* PrintingStatusForm = nullptr;

// What a print job shows while it runs: the page in the status window, the main window disabled.
class PrintingProgress : public CustomPrinters::ProgressDisplay {
 public:
  explicit PrintingProgress(QWidget* mainWindow) : MainWindow(mainWindow) {}
  // Made after the main window; until it is given, and once it is gone, no page is shown.
  void ShowIn(TPrintingStatusForm* window) { StatusWindow = window; }
  // The control of the main window that has the focus after a job.
  void FocusAfterJobOn(QWidget* control) { FocusAfterJob = control; }
  void SetStatusText(const std::string& text) override;
  void ShowStatus() override;
  void HideStatus() override;
  void DisableMainWindow() override;
  void EnableMainWindow() override;

  // However fast a job prints, the status window is on screen at least this long.
  static constexpr qint64 MinimumShownMs = 300;

 private:
  QWidget* MainWindow;
  QPointer<QWidget> FocusAfterJob;
  QElapsedTimer Shown;
  QPointer<TPrintingStatusForm> StatusWindow;
};
