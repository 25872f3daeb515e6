// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Text from outside (a report's lines, a file name, a mail's subject) as it may be shown on a
// terminal: every control character, C0, DEL and C1, written as \xHH, so none can move the
// cursor, retitle the window or clear the screen.
QString EscapeControls(const QString& text);
