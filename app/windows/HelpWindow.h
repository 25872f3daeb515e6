// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QPushButton;
class TRichEdit;

// What the two help windows share: a tool window with a "Close..." button on a panel at the
// bottom, centred the first time it is shown and later opened where the user left it.
class THelpWindow : public QWidget {
 public:
  enum class TabOrder { ButtonFirst, BoxFirst };
  // mainWindow is the window "Close..." gives the focus back to.
  THelpWindow(const QString& caption, TabOrder order, QWidget* mainWindow);

  void setVisible(bool visible) override;

  QFrame* Panel1;
  QPushButton* Button1;
  TRichEdit* Box;  // read-only rich text above the panel

  void Button1Click();

 protected:
  // Escape does what "Close..." does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPointer<QWidget> MainWindow;
  bool Placed = false;
};
