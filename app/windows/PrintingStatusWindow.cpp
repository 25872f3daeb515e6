// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PrintingStatusWindow.h"

#include "engine/CustomPrinters.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

#include "app/windows/FramePlacement.h"

TPrintingStatusForm::TPrintingStatusForm(QWidget* mainWindow, std::function<bool()> cancelJob)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      MainWindow(mainWindow),
      CancelJob(std::move(cancelJob)) {
  PrintingStatusForm = this;
  setObjectName("PrintingStatusForm");
  setWindowTitle("Printing...");
  setFixedSize(201, 41);
  setFont(QFont("MS Sans Serif", 8));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  Label1 = new QLabel(QString::fromLatin1(CustomPrinters::RestingStatusText) + ' ', this);
  setAccessibleName(windowTitle());
  setAccessibleDescription(QStringLiteral("Closing it or pressing Escape cancels the printing"));
  Label1->setAccessibleName(QStringLiteral("Page being printed"));
  Label1->setObjectName("Label1");
  QFont labelFont("MS Sans Serif");
  labelFont.setPixelSize(16);
  Label1->setFont(labelFont);
  Label1->move(8, 8);
  Label1->adjustSize();
}

TPrintingStatusForm::~TPrintingStatusForm() {
  if (PrintingStatusForm == this) PrintingStatusForm = nullptr;
}

void TPrintingStatusForm::ShowAndFocus() {
  if (!PlacedOnce && MainWindow) {
    PlacedOnce = true;
    QWidget* mainWindow = MainWindow;
    FramePlacement::CentreFrame(this,
                                [mainWindow] { return FramePlacement::OuterFrame(mainWindow); });
  }
  show();
  raise();
  activateWindow();
}

void PrintingProgress::SetStatusText(const std::string& text) {
  if (!StatusWindow) return;
  StatusWindow->Label1->setText(QString::fromStdString(text));
  StatusWindow->Label1->adjustSize();
  // The run holds the event loop: paint the new page number now.
  if (StatusWindow->isVisible()) StatusWindow->Label1->repaint();
}

void PrintingProgress::ShowStatus() {
  if (!StatusWindow) return;
  StatusWindow->ShowAndFocus();
  // A short report can be printed before the window system has even put the window up.
  QElapsedTimer waited;
  waited.start();
  const QWindow* window = StatusWindow->windowHandle();
  while (window && !window->isExposed() && waited.elapsed() < 250) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  QCoreApplication::processEvents();
}

void PrintingProgress::HideStatus() {
  if (StatusWindow) StatusWindow->hide();
}

void PrintingProgress::DisableMainWindow() { MainWindow->setEnabled(false); }

void PrintingProgress::EnableMainWindow() {
  MainWindow->setEnabled(true);
  MainWindow->activateWindow();
  MainWindow->setFocus();
}

// The window manager gives the window a close box all the same: closing it, like Escape, cancels
// the job, and the job's end hides the window.
void TPrintingStatusForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (CancelJob) CancelJob();
}

void TPrintingStatusForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && CancelJob && CancelJob()) return;
  QWidget::keyPressEvent(event);
}
