// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PrintingStatusWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/windows/FramePlacement.h"

TPrintingStatusForm::TPrintingStatusForm(QWidget* mainWindow)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      MainWindow(mainWindow) {
  PrintingStatusForm = this;
  setObjectName("PrintingStatusForm");
  setWindowTitle("Printing...");
  setFixedSize(201, 41);
  setFont(QFont("MS Sans Serif", 8));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  Label1 = new QLabel("Printing Page ", this);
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
  if (!PrintingStatusForm) return;
  PrintingStatusForm->Label1->setText(QString::fromStdString(text));
  PrintingStatusForm->Label1->adjustSize();
  // The run holds the event loop: paint the new page number now.
  if (PrintingStatusForm->isVisible()) PrintingStatusForm->Label1->repaint();
}

void PrintingProgress::ShowStatus() {
  if (!PrintingStatusForm) return;
  PrintingStatusForm->ShowAndFocus();
  // A short report can be printed before the window system has even put the window up.
  QElapsedTimer waited;
  waited.start();
  const QWindow* window = PrintingStatusForm->windowHandle();
  while (window && !window->isExposed() && waited.elapsed() < 250) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  QCoreApplication::processEvents();
}

void PrintingProgress::HideStatus() {
  if (PrintingStatusForm) PrintingStatusForm->hide();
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
  if (Form1) Form1->CancelJob();
}

void TPrintingStatusForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && Form1 && Form1->CancelJob()) return;
  QWidget::keyPressEvent(event);
}
