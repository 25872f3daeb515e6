// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

// A push button as the program's windows have them: Enter presses it while it has the focus, and
// no button is a window's default one. A screen reader announces the caption, without its access
// key mark and trailing dots, and the description.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& description);

// The green of the Process caption on a button of the colour given: the designed green where it
// is readable (a contrast of 4.5:1), else the green that stands out most from the button, else,
// where no green is readable (a mid-grey button), the palette's own button text.
QColor ReadableGreen(const QColor& button, const QColor& buttonText);
