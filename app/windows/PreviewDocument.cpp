// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PreviewDocument.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QTemporaryDir>
#include <exception>

#include "engine/PrintSession.h"
#include "platform/Errors.h"

namespace {

// The processing run with our PDF device in place of the print dialog's choice. It runs inside
// the main window's session, whose next job it lays out, and leaves that session as it found it.
class PreviewRun : public TReportProcessor {
 public:
  PreviewRun(const PaperLayout& paper, QString pdfFile,
             const std::function<void(const QString&)>& showMessage)
      : Paper(paper), PdfFile(std::move(pdfFile)), Show(showMessage) {}

  PrintSession Session{PrintSession::Quiet(), PrintSession::Inside{}};

 protected:
  // Never asked: the run is given its file.
  QString ReportFileName() const override { return QString(); }
  bool RunPrintDialog() override {
    Session.UseDevice(std::make_unique<PdfDevice>(PdfFile, Paper));
    return true;
  }
  void ShowMessage(const QString& text) override { Show(text); }

 private:
  PaperLayout Paper;
  QString PdfFile;
  const std::function<void(const QString&)>& Show;
};

}  // namespace

PreviewDocument::PreviewDocument() = default;
PreviewDocument::~PreviewDocument() = default;

bool PreviewDocument::Lay(const QString& fileName, const PaperLayout& paper,
                          const std::function<void(const QString&)>& showMessage) {
  // The device writes a file; it lives in a folder of our own only as long as it is read in.
  QTemporaryDir folder;
  if (!folder.isValid())
    throw EPrinter("Cannot create a temporary folder for the preview: " +
                   folder.errorString().toStdString());
  const QString pdfFile = folder.filePath(QStringLiteral("preview.pdf"));
  {
    PreviewRun run(paper, pdfFile, showMessage);
    const TReportProcessor::RunResult result = run.ProcessReport(fileName);
    if (result.Error) std::rethrow_exception(result.Error);
    if (result.End != TReportProcessor::RunEnd::Printed) return false;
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
  return true;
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
