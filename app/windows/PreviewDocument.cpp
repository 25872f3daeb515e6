// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PreviewDocument.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QTemporaryDir>

#include "engine/PrintSession.h"
#include "platform/Errors.h"

namespace {

// The processing run with our PDF device in place of the print dialog's choice. Its session is
// quiet and inside the main window's, whose next job it lays out and which it leaves as it found
// it.
class PreviewRun : public TReportProcessor {
 public:
  PreviewRun(QString fileName, const PaperLayout& paper, QString pdfFile,
             const PreviewDocument::MessageChooser& chooseMessage)
      : FileName(std::move(fileName)),
        Paper(paper),
        PdfFile(std::move(pdfFile)),
        Choose(chooseMessage) {}

  PrintSession Session{PrintSession::Quiet(), PrintSession::Inside{}};
  int Chosen = 0;

 protected:
  QString ReportFileName() const override { return FileName; }
  MessageChoice ChooseMessage(ReportSource& source) override {
    const MessageChoice choice = Choose ? Choose(source) : TReportProcessor::ChooseMessage(source);
    Chosen = choice.Number;
    return choice;
  }
  std::unique_ptr<PrintDevice> ChoosePrinter() override {
    return std::make_unique<PdfDevice>(PdfFile, Paper);
  }

 private:
  QString FileName;
  PaperLayout Paper;
  QString PdfFile;
  const PreviewDocument::MessageChooser& Choose;
};

}  // namespace

PreviewDocument::PreviewDocument() = default;
PreviewDocument::~PreviewDocument() = default;

TReportProcessor::RunResult PreviewDocument::Lay(const QString& fileName, const PaperLayout& paper,
                                                 const MessageChooser& chooseMessage) {
  // The device writes a file; it lives in a folder of our own only as long as it is read in.
  QTemporaryDir folder;
  if (!folder.isValid())
    throw EPrinter("Cannot create a temporary folder for the preview: " +
                   folder.errorString().toStdString());
  const QString pdfFile = folder.filePath(QStringLiteral("preview.pdf"));
  int message = 0;
  {
    PreviewRun run(fileName, paper, pdfFile, chooseMessage);
    TReportProcessor::RunResult result = run.ProcessReport(run.Session);
    if (result.End != TReportProcessor::RunEnd::Printed) return result;
    message = run.Chosen;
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
