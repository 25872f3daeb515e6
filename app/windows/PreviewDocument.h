// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

#include "platform/devices/PdfDevice.h"
#include "report/ReportProcessor.h"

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

  // Lays out the named report on the paper given, and says how the run ended, as Process would.
  // Unless it printed, the document is left as it was. A document that cannot be read back is
  // thrown as an error.
  TReportProcessor::RunResult Lay(const QString& fileName, const PaperLayout& paper);

  int PageCount() const;
  // In points.
  QSizeF PageSize(int index) const;
  // The page at the resolution given, in dots per inch.
  QImage Render(int index, double dpi) const;
  // The document as our PDF device wrote it.
  const QByteArray& Pdf() const { return Bytes; }

 private:
  QByteArray Bytes;
  std::unique_ptr<Poppler::Document> Doc;
};
