// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PreviewDocument.h"

#include <poppler-qt6.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <utility>

#include "devices/DescriptorOutput.h"
#include "engine/PrintSession.h"
#include "platform/Errors.h"

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : Fd(fd) {}
  ~Descriptor() {
    if (Fd >= 0) ::close(Fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Fd;
};

// A file in the folder that no name leads to, gone with its last descriptor.
int OpenUnnamed(const QByteArray& folder) {
  int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without O_TMPFILE: a named file, unlinked at once.
    QByteArray pattern = folder + "/zazovuvivi-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.constData());
  }
  return fd;
}

}  // namespace

PreviewDocument::PreviewDocument() = default;
PreviewDocument::~PreviewDocument() {
  Doc.reset();
  if (File >= 0) ::close(File);
}

RunResult PreviewDocument::Lay(const QString& fileName, const PaperLayout& paper,
                               const MessageChooser& chooseMessage,
                               const PlainTextQuestion& askPlainText) {
  const QString folder = QDir::tempPath();
  Descriptor file(OpenUnnamed(QFile::encodeName(folder)));
  if (file.Fd < 0)
    throw EPrinter("Cannot create a temporary file for the preview in " + folder.toStdString() +
                   ": " + std::strerror(errno));
  int message = 0;
  bool plain = false;
  {
    DescriptorOutput pdf(file.Fd, QStringLiteral("the preview in ") + folder);
    if (!pdf.Begin()) throw EPrinter(pdf.errorString().toStdString());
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
    if (askPlainText)
      request.AskPlainText = [&](const QString& name) { return plain = askPlainText(name); };
    request.MakeDevice = [&] {
      auto device = std::make_unique<PdfDevice>(QString(), paper);
      device->SetSink(&pdf);
      return device;
    };
    const RunResult result = ProcessReport(session, request);
    if (result.End != RunEnd::Printed) return result;
  }
  // Poppler opens the file again by its descriptor's link and reads pages as they are shown.
  std::unique_ptr<Poppler::Document> doc =
      Poppler::Document::load(QStringLiteral("/proc/self/fd/%1").arg(file.Fd));
  if (!doc || doc->isLocked()) throw EPrinter("The preview could not be read back");
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  Doc = std::move(doc);
  // The old document's file closes with the guard.
  std::swap(File, file.Fd);
  ShownMessage = message;
  ShownPlain = plain;
  return {};
}

QByteArray PreviewDocument::Pdf() const {
  QByteArray bytes;
  struct stat st {};
  if (File < 0 || ::fstat(File, &st) != 0) return bytes;
  bytes.resize(qsizetype(st.st_size));
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t got = ::pread(File, bytes.data() + done, size_t(bytes.size() - done), done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      throw EPrinter(std::string("Cannot read the preview: ") +
                     (got < 0 ? std::strerror(errno) : "the file is shorter than it was"));
    done += got;
  }
  return bytes;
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
