// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/Buttons.h"

#include <QPushButton>

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& description) {
  auto* button = new QPushButton(caption, parent);
  button->setAutoDefault(true);
  button->setAccessibleName(QString(caption).remove(u'&').remove(QStringLiteral("...")));
  button->setAccessibleDescription(description);
  return button;
}
