// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/HelpWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "app/windows/FramePlacement.h"
#include "platform/shell/Application.h"
#include "platform/shell/RichEdit.h"

THelpWindow::THelpWindow(const QString& caption, TabOrder order, QWidget* mainWindow)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      MainWindow(mainWindow) {
  setWindowTitle(caption);
  // As designed, unless the screen is smaller: then as large as it allows, and the text scrolls.
  const QSize size = FramePlacement::FitOnScreen(this, QSize(548, 508));
  setFixedSize(size);
  // A help window never keeps the program running once the main window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);

  // Widgets take the tab order in which they are made.
  if (order == TabOrder::BoxFirst) Box = new TRichEdit(this);
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(0, size.height() - 41, size.width(), 41);
  Button1 = new QPushButton(QStringLiteral("Close..."), Panel1);
  Button1->setGeometry(8, 8, size.width() - 19, 25);
  // Enter presses the focused button, as in the main window.
  Button1->setAutoDefault(true);
  if (order == TabOrder::ButtonFirst) Box = new TRichEdit(this);
  Box->setGeometry(0, 0, size.width(), size.height() - 41);
  // What a screen reader announces.
  setAccessibleName(caption);
  Box->setAccessibleName(caption + QStringLiteral(" text"));
  Box->setAccessibleDescription(QStringLiteral("How to save a game report and print it"));
  Button1->setAccessibleName(QStringLiteral("Close"));
  Button1->setAccessibleDescription(QStringLiteral("Closes this help window"));

  connect(Button1, &QPushButton::clicked, this,
          [this] { Application()->Guard([this] { Button1Click(); }); });
}

void THelpWindow::setVisible(bool visible) {
  if (visible && !isVisible()) {
    // Centred the first time only; later it opens wherever the user left it.
    FramePlacement::KeepOver(this, MainWindow);
    if (!Placed) {
      Placed = true;
      FramePlacement::CentreFrame(this, [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry() : QRect();
      });
    }
    Button1->setFocus();
  }
  QWidget::setVisible(visible);
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Application()->Guard([this] { Button1Click(); });
    return;
  }
  QWidget::keyPressEvent(event);
}

void THelpWindow::Button1Click() {
  // During a print job the main window is disabled and cannot take the focus: then the help
  // window just goes away.
  if (MainWindow && MainWindow->isVisible() && MainWindow->isEnabled())
    MainWindow->activateWindow();
  hide();
}
