// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

class QTextCursor;

// Rich Text Format, as far as the help documents use it: text in code page 1252 with its
// escapes and Unicode characters, bold, italic, underline, font and size, paragraphs and their
// alignment. Style sheets, colours, pictures, fields' instructions and every other destination
// are skipped. Any input is read to its end or to the close of the outer group; malformed input
// gives whatever text it holds, never an error.
namespace RtfReader {

// Groups nested deeper than this share the state of the deepest one kept, so hostile nesting
// costs neither stack nor memory.
inline constexpr int MaxGroupDepth = 256;

bool IsRtf(QByteArrayView data);

// Inserts the document's text and formatting at the cursor.
void Read(QByteArrayView rtf, QTextCursor& cursor);

}  // namespace RtfReader
