// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RenderOutput.h"

#include <QDir>
#include <QFileInfo>

// Sorts an -o value into standard output, folder or file, and derives the PDF names from that:
// PdfFor gives a report's, and PdfForMessage numbers it for one message.
RenderOutput RenderOutput::ForPdf(const QString& value) {
  if (value == QLatin1String("-")) return {Kind::StandardOutput, value};
  if (value.endsWith(QLatin1Char('/')) || QFileInfo(value).isDir()) return {Kind::Folder, value};
  return {Kind::File, value};
}

QString RenderOutput::PdfFor(const QString& report) const {
  if (Is != Kind::Folder) return Name;
  const QFileInfo info(report);
  // Only the last extension goes: game.v2.txt becomes game.v2.pdf.
  const QString stem = info.completeSuffix().isEmpty()
                           ? info.fileName()
                           : info.fileName().left(info.fileName().lastIndexOf(QLatin1Char('.')));
  return QDir(Name).filePath(stem + QStringLiteral(".pdf"));
}

QString RenderOutput::PdfForMessage(const QString& pdf, int number) {
  // Drops four characters unchecked, so pdf must end in ".pdf", as folder names from PdfFor do.
  return pdf.left(pdf.size() - 4) + QStringLiteral("-%1.pdf").arg(number);
}
