// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/SimpleHelpFrame.h"

#include "platform/shell/RichEdit.h"

// Sets up a scrollable help window and makes Form2 point to the latest one built.
TForm2::TForm2(QWidget* mainWindow)
    : THelpWindow(QStringLiteral("Simple Help"), TabOrder::ButtonFirst, mainWindow),
      RichEdit2(Box) {
  Form2 = this;
  RichEdit2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Form2 may already point to a newer window, so only its own pointer is cleared.
TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}
