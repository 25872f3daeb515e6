// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A push button as the program's windows have them: Enter presses it while it has the focus, and
// no button is a window's default one. A screen reader announces the caption, without its access
// key mark and trailing dots, and the description.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& description);
