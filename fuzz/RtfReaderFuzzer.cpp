// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a help document. The reader promises to read everything to its end without an
// error, at a cost in time and memory that grows with the input and not with its nesting.

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>

#include "platform/shell/RtfReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Fonts of the formats need a GUI application; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView rtf(data, static_cast<qsizetype>(size));
  QTextDocument document;
  QTextCursor cursor(&document);
  RtfReader::IsRtf(rtf);
  RtfReader::Read(rtf, cursor);
  return 0;
}
