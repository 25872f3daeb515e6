// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextEdit>

class QIODevice;

// A read-only rich-text box: shows a document loaded from RTF, wrapped at the box's width,
// scrolling vertically only.
class TRichEdit : public QTextEdit {
 public:
  explicit TRichEdit(QWidget* parent = nullptr);

  void Clear();
  // Replaces the text with the stream's document. Anything that is not RTF shows as plain
  // text, as the box always did; RTF markup is never shown as text.
  void LoadFromStream(QIODevice& stream);
};
