// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

#include "devices/PdfDevice.h"
#include "report/ProcessingRun.h"

namespace Poppler {
class Document;
}

// A report laid out as it will print: the processing run on our PDF device, without the page
// pause or the printing window, and the document it wrote read back by Poppler. There is no
// second drawing path: what the preview shows is the file a print job sends.
class PreviewDocument {
 public:
  PreviewDocument();
  ~PreviewDocument();
  PreviewDocument(const PreviewDocument&) = delete;
  PreviewDocument& operator=(const PreviewDocument&) = delete;

  // Picks the message of a report file to lay out; none: the last that holds a report.
  using MessageChooser = std::function<MessageChoice(ReportSource&)>;
  // Whether a text without a marker line is laid out as plain text (RunRequest::AskPlainText).
  using PlainTextQuestion = std::function<bool(const QString& name)>;

  // Lays out the named report on the paper given, and says how the run ended, as Process would.
  // Unless it printed, the document is left as it was. A document that cannot be read back is
  // thrown as an error.
  RunResult Lay(const QString& fileName, const PaperLayout& paper,
                const MessageChooser& chooseMessage = {},
                const PlainTextQuestion& askPlainText = {});

  int PageCount() const;
  // In points.
  QSizeF PageSize(int index) const;
  // The page at the resolution given, in dots per inch.
  QImage Render(int index, double dpi) const;
  // The document as our PDF device wrote it, read from its file.
  QByteArray Pdf() const;
  // The message of the report file it shows, from 1.
  int Message() const { return ShownMessage; }
  // It shows the report as plain text, as the player asked.
  bool PlainText() const { return ShownPlain; }

 private:
  // The document's file, which has no name: nothing is left behind, however the program ends.
  // Poppler reads its pages from it as they are shown.
  int File = -1;
  int ShownMessage = 0;
  bool ShownPlain = false;
  std::unique_ptr<Poppler::Document> Doc;
};
