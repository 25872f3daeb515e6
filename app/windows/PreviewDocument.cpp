// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PreviewDocument.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QTemporaryDir>

#include "engine/PrintSession.h"
#include "platform/Errors.h"

PreviewDocument::PreviewDocument() = default;
PreviewDocument::~PreviewDocument() = default;

RunResult PreviewDocument::Lay(const QString& fileName, const PaperLayout& paper,
                               const MessageChooser& chooseMessage) {
  // The device writes a file; it lives in a folder of our own only as long as it is read in.
  QTemporaryDir folder;
  if (!folder.isValid())
    throw EPrinter("Cannot create a temporary folder for the preview: " +
                   folder.errorString().toStdString());
  const QString pdfFile = folder.filePath(QStringLiteral("preview.pdf"));
  int message = 0;
  {
    // Our PDF device in place of the print dialog's choice, in a quiet session inside the main
    // window's, whose next job it lays out and which it leaves as it found it.
    PrintSession session(PrintSession::Quiet(), PrintSession::Inside{});
    RunRequest request;
    request.FileName = fileName;
    request.ChooseMessage = [&](ReportSource& source) {
      const MessageChoice choice = chooseMessage ? chooseMessage(source) : LastReportIn(source);
      message = choice.Number;
      return choice;
    };
    request.MakeDevice = [&] { return std::make_unique<PdfDevice>(pdfFile, paper); };
    const RunResult result = ProcessReport(session, request);
    if (result.End != RunEnd::Printed) return result;
  }
  QFile file(pdfFile);
  if (!file.open(QIODevice::ReadOnly))
    throw EPrinter("Cannot read the preview: " + file.errorString().toStdString());
  QByteArray bytes = file.readAll();
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(bytes);
  if (!doc || doc->isLocked()) throw EPrinter("The preview could not be read back");
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  Bytes = std::move(bytes);
  Doc = std::move(doc);
  ShownMessage = message;
  return {};
}

int PreviewDocument::PageCount() const { return Doc ? Doc->numPages() : 0; }

QSizeF PreviewDocument::PageSize(int index) const {
  if (!Doc) return QSizeF();
  const std::unique_ptr<Poppler::Page> page = Doc->page(index);
  return page ? page->pageSizeF() : QSizeF();
}

QImage PreviewDocument::Render(int index, double dpi) const {
  if (!Doc) return QImage();
  const std::unique_ptr<Poppler::Page> page = Doc->page(index);
  return page ? page->renderToImage(dpi, dpi) : QImage();
}
