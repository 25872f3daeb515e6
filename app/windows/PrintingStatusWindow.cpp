// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PrintingStatusWindow.h"

#include "engine/CustomPrinters.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/windows/Buttons.h"
#include "app/windows/FramePlacement.h"

TPrintingStatusForm::TPrintingStatusForm(QWidget* mainWindow, std::function<bool()> cancelJob)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      MainWindow(mainWindow),
      CancelJob(std::move(cancelJob)) {
  PrintingStatusForm = this;
  setObjectName("PrintingStatusForm");
  setWindowTitle("Printing...");
  setFont(QFont("MS Sans Serif", 8));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  Label1 = new QLabel(QString::fromLatin1(CustomPrinters::RestingStatusText) + ' ', this);
  setAccessibleName(windowTitle());
  setAccessibleDescription(
      QStringLiteral("Cancel, closing it or pressing Escape cancels the printing"));
  // No name of its own: a screen reader reads the text, and hears each change of it.
  Label1->setAccessibleDescription(QStringLiteral("The page being printed"));
  Label1->setObjectName("Label1");
  QFont labelFont("MS Sans Serif");
  labelFont.setPixelSize(16);
  Label1->setFont(labelFont);
  // Wide enough for any page number a report reaches, so the window does not grow as pages go by.
  Label1->setMinimumWidth(
      QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("Printing Page 999999...")));

  CancelButton = MakeButton(this, QStringLiteral("Cancel"), QStringLiteral("Stops the printing"));
  CancelButton->setObjectName("CancelButton");
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (CancelJob) CancelJob();
  });

  // Laid out rather than placed, so label and button fit at any scale and in any font; the
  // window takes the size they need, at least the designed 201 pixels across.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(Label1);
  layout->addWidget(CancelButton, 0, Qt::AlignRight);
  // Wide enough for its caption in a title bar a toolkit draws itself, in the bold font title bars
  // use, with room for the bar's ends.
  QFont titleFont = font();
  titleFont.setBold(true);
  titleFont.setPointSize(std::max(titleFont.pointSize(), 10));
  setMinimumWidth(std::max(201, QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 64));
  layout->activate();
}

TPrintingStatusForm::~TPrintingStatusForm() {
  if (PrintingStatusForm == this) PrintingStatusForm = nullptr;
}

void TPrintingStatusForm::ShowAndFocus() {
  FramePlacement::KeepOver(this, MainWindow);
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
  // The run holds the event loop: paint the new page number now.
  if (StatusWindow->isVisible()) StatusWindow->Label1->repaint();
}

void PrintingProgress::ShowStatus() {
  if (!StatusWindow) return;
  StatusWindow->ShowAndFocus();
  Shown.start();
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
  // A short report would only flicker the window: it stays up long enough to be read. Input waits,
  // so nothing reaches the main window before it is enabled.
  if (Shown.isValid()) {
    while (!Shown.hasExpired(MinimumShownMs)) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
      QThread::msleep(5);
    }
    Shown.invalidate();
  }
  MainWindow->setEnabled(true);
  MainWindow->activateWindow();
  // Back where the player types, so what they type next is not lost.
  if (FocusAfterJob)
    FocusAfterJob->setFocus(Qt::OtherFocusReason);
  else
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
