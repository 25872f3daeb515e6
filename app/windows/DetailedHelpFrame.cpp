// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/DetailedHelpFrame.h"

#include <QScrollBar>

#include "platform/shell/RichEdit.h"

TForm3::TForm3(QWidget* mainWindow)
    : THelpWindow(QStringLiteral("Detailed Help"), TabOrder::BoxFirst, mainWindow), RichEdit1(Box) {
  Form3 = this;
  QFont boxFont(QStringLiteral("Arial"));
  boxFont.setPixelSize(11);
  RichEdit1->setFont(boxFont);
  // The bar stays in place, greyed while the whole text fits, so the text never reflows.
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QScrollBar* bar = RichEdit1->verticalScrollBar();
  bar->setEnabled(false);
  connect(bar, &QScrollBar::rangeChanged, bar,
          [bar](int minimum, int maximum) { bar->setEnabled(maximum > minimum); });
}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}
