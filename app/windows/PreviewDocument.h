// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "devices/PdfDevice.h"
#include "report/MarkupCheck.h"
#include "report/ProcessingRun.h"

namespace Poppler {
class Document;
}

// What the markup check found in the report shown, and where on the pages the run it is about
// was drawn.
struct PlacedFinding {
  MarkupFinding Finding;
  int Page = -1;  // from 0; -1: it belongs to no place on the pages
  QRectF Place;   // in points from the page's top left; empty with no run to mark
};

// A report laid out as it will print: the processing run on our PDF device, without the page
// pause or the printing window, and the document it wrote read back by Poppler. There is no
// second drawing path: what the preview shows is the file a print job sends.
//
// Poppler keeps every page it has walked past in memory, about 2 kB each, so one document of
// 100,000 pages would take 200 MB once its last page was shown. The same drawing therefore also
// goes into documents of a thousand pages each, of which Poppler holds only the few last shown.
class PreviewDocument {
 public:
  // The most pages shown; a longer report can only be printed or saved.
  static constexpr int MaxPages = 100000;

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

  int PageCount() const { return Pages; }
  // Too many pages to show: the document is there to be saved, but no page is read.
  bool TooLong() const { return Pages > MaxPages; }
  // In points; every page of our documents has the paper's size.
  QSizeF PageSize(int index) const;
  // The page at the resolution given, in dots per inch.
  QImage Render(int index, double dpi) const;
  // The part of that image given, in its pixels.
  QImage Render(int index, double dpi, const QRect& part) const;
  // Where a text stands on a page, case ignored, in points from the page's top left.
  QList<QRectF> Search(int index, const QString& text) const;
  // The document as our PDF device wrote it, read from its file.
  QByteArray Pdf() const;
  // The message of the report file it shows, from 1.
  int Message() const { return ShownMessage; }
  // It shows the report as plain text, as the player asked.
  bool PlainText() const { return ShownPlain; }
  // What the markup check found, in the report's order; none for plain text.
  const std::vector<PlacedFinding>& Findings() const { return Found; }

  // A file without a name, closed with the object.
  struct UnnamedFile {
    explicit UnnamedFile(int fd = -1) : Fd(fd) {}
    ~UnnamedFile();
    UnnamedFile(UnnamedFile&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    UnnamedFile& operator=(UnnamedFile&& other) noexcept;
    int Fd;
  };
  static constexpr int PagesPerPart = 1000;

 private:
  // The part that holds a page, opened by Poppler if it is not among those open.
  Poppler::Document* Part(int index) const;

  // The document's file, which has no name: nothing is left behind, however the program ends.
  UnnamedFile File;
  // The same pages, PagesPerPart to a file, for Poppler to read them from.
  std::vector<UnnamedFile> Parts;
  int Pages = 0;
  QSizeF Size;
  int ShownMessage = 0;
  bool ShownPlain = false;
  std::vector<PlacedFinding> Found;
  // The parts Poppler has open, the last used first.
  struct OpenPart {
    int Number;
    std::unique_ptr<Poppler::Document> Doc;
  };
  mutable std::list<OpenPart> Open;
};
