// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/RichEdit.h"

#include <QIODevice>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/Cp1252.h"
#include "platform/shell/RtfReader.h"

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  // Read-only, but the reader may still select and copy, and scroll with the keyboard.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // No caret in text that cannot be edited; the keys still select and scroll.
  setCursorWidth(0);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptRichText(false);
  setTabChangesFocus(true);
  setUndoRedoEnabled(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TRichEdit::Clear() { clear(); }

void TRichEdit::LoadFromStream(QIODevice& stream) {
  const QByteArray data = stream.readAll();
  clear();
  QTextCursor cursor(document());
  if (RtfReader::IsRtf(data)) {
    RtfReader::Read(data, cursor);
  } else {
    // Line ends of any system become paragraph breaks.
    QString text = Cp1252ToQString(std::string_view(data.constData(), data.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    cursor.insertText(text);
  }
  // A freshly loaded document shows from its start.
  moveCursor(QTextCursor::Start);
  verticalScrollBar()->setValue(0);
}
