// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Printable.h"

namespace {

// Makes control characters visible as escapes, building a new string only when the text has one.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// A newline gives \x0a; backslashes already in the text stay single, so the result cannot always
// be reversed.
QString EscapeControls(const QString& text) {
  qsizetype first = 0;
  while (first < text.size() && !IsControl(text[first].unicode())) ++first;
  if (first == text.size()) return text;
  QString out = text.left(first);
  for (qsizetype i = first; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (IsControl(c))
      out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
    else
      out += text[i];
  }
  return out;
}
