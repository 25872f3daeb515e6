/*
 * Turns positioned code page 1252 text into PDF pages through Qt. BeginDoc opens a file, a writer
 * on it and a painter on that, and a non-null Painter marks an open document. TextOut gathers
 * glyphs that FlushGlyphs draws when the face changes, the page turns or the document ends. EndDoc
 * commits the file, while AbortDoc and the destructor discard it. Measuring and drawing share the
 * cached faces, which outlive a document, and measuring needs none open.
 */
#include "platform/PdfDevice.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Errors.h"

namespace {

QPageLayout InsetLayout(const QPageSize& paper, QPageLayout::Orientation orientation,
                        const QMarginsF& insetPoints) {
  // No minimum margins: the inset stands for a printer's border, a PDF has none of its own.
  return QPageLayout(paper, orientation, insetPoints, QPageLayout::Point, QMarginsF());
}

// Point size to em height in device units, rounded as the original platform's MulDiv did.
int EmHeight(int points) {
  // Adding half of 72 before dividing rounds to nearest, halves away from zero: 10 points give
  // 6036 / 72 = 83 pixels. The product is 64-bit so that a huge size cannot overflow it.
  const int64_t scaled = int64_t(points) * PdfDevice::Resolution;
  const int64_t em = scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72;
  // A negative size gives the same em as its positive, and size 0 gives 1, because a pixel size
  // must be above zero.
  return int(std::max<int64_t>(1, std::llabs(em)));
}

int32_t Whole(qreal v) { return int32_t(std::lround(v)); }

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

PdfDevice::PdfDevice(QString fileName, const QPageSize& paper, const QMarginsF& insetPoints)
    : Target(std::move(fileName)), Layout(InsetLayout(paper, QPageLayout::Portrait, insetPoints)) {}

PdfDevice::PdfDevice(QString fileName, const QPageLayout& layout)
    : Target(std::move(fileName)),
      Layout(InsetLayout(layout.pageSize(), layout.orientation(),
                         layout.margins(QPageLayout::Point))) {}

PdfDevice::~PdfDevice() { CloseDocument(); }

void PdfDevice::SetFileName(QString fileName) {
  if (Painter) throw EPrinter("Cannot change the output file while a document is being printed");
  Target = std::move(fileName);
}

// The page is only the area inside the inset: the default 12 points take 100 pixels off each side.
int32_t PdfDevice::PageWidth() const { return Layout.paintRectPixels(Resolution).width(); }

int32_t PdfDevice::PageHeight() const { return Layout.paintRectPixels(Resolution).height(); }

void PdfDevice::BeginDoc(const std::string& title) {
  if (Painter) throw EPrinter("A document is already being printed");
  auto file = std::make_unique<QSaveFile>(Target);
  if (!file->open(QIODevice::WriteOnly))
    throw EPrinter("Cannot write the PDF file " + Utf8(Target) + ": " + Utf8(file->errorString()));
  auto writer = std::make_unique<QPdfWriter>(file.get());
  writer->setResolution(Resolution);
  writer->setPageLayout(Layout);
  writer->setTitle(Cp1252ToQString(title));
  writer->setCreator(QStringLiteral("zazovuvivi"));
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(writer.get())) {
    file->cancelWriting();
    throw EPrinter("Cannot write the PDF file " + Utf8(Target));
  }
  painter->setPen(Qt::black);
  painter->setBackgroundMode(Qt::TransparentMode);
  // The members take over only after every step has succeeded, so a throw above leaves no document
  // open and BeginDoc can be tried again.
  File = std::move(file);
  Writer = std::move(writer);
  Painter = std::move(painter);
}

void PdfDevice::NewPage() {
  if (!Painter) throw EPrinter("No document is being printed");
  // The waiting glyphs belong to the page being left; drawn after newPage they would land on the
  // next one.
  FlushGlyphs();
  if (!Writer->newPage()) throw EPrinter("Cannot start a new page in " + Utf8(Target));
}

void PdfDevice::EndDoc() {
  if (!Painter) throw EPrinter("No document is being printed");
  FlushGlyphs();
  // Ending the painter finishes the PDF's content, so it has to come before the commit. Painter,
  // writer and file then go in that order, each before the one it writes to.
  const bool drawn = Painter->end();
  Painter.reset();
  Writer.reset();
  // commit() also fails for any write that failed earlier (a full disk, say) and then drops
  // the temporary file, so a half-written PDF never takes the target's name.
  const bool committed = drawn && File->commit();
  // Copied now because the file object goes next. All three members are cleared before the throw,
  // so a failed document does not block the next BeginDoc.
  const QString reason = File->errorString();
  File.reset();
  if (!committed)
    throw EPrinter("Cannot write the PDF file " + Utf8(Target) +
                   (drawn && !reason.isEmpty() ? ": " + Utf8(reason) : std::string()));
}

void PdfDevice::AbortDoc() noexcept { CloseDocument(); }

// Works in any state, as each pointer is tested first: TPrinter calls AbortDoc after a failed
// EndDoc, when nothing is left to close. Waiting glyphs are dropped undrawn.
void PdfDevice::CloseDocument() noexcept {
  PendingFace = nullptr;
  PendingGlyphs.clear();
  PendingPositions.clear();
  if (Painter) Painter->end();
  Painter.reset();
  Writer.reset();
  if (File) File->cancelWriting();
  File.reset();
}

// Builds a face at its first use and keeps it. Map entries do not move when others are added, so
// the returned reference and PendingFace stay valid.
const PdfDevice::Face& PdfDevice::FaceFor(const FontSpec& font) {
  const bool bold = font.Style.Contains(fsBold);
  const auto key = std::make_tuple(font.Name, font.Size, bold);
  if (auto found = Faces.find(key); found != Faces.end()) return found->second;

  const int em = EmHeight(font.Size);
  QFont request(QString::fromStdString(font.Name));
  request.setPixelSize(em);
  request.setBold(bold);
  request.setKerning(false);
  // Outline metrics only, so measuring does not depend on a screen's resolution or hinting.
  request.setHintingPreference(QFont::PreferNoHinting);
  request.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
  Face face;
  face.Raw = QRawFont::fromFont(request);
  if (!face.Raw.isValid()) throw EPrinter("The font " + font.Name + " is not available");
  face.Raw.setPixelSize(em);

  std::array<QChar, 256> chars;
  // Every byte maps to a single UTF-16 unit, so glyph and advance number b belong to byte b and
  // text needs no conversion when drawn.
  for (int b = 0; b < 256; ++b) chars[b] = QChar(Cp1252ToUnicode(uint8_t(b)));
  int glyphCount = 256;
  face.Raw.glyphIndexesForChars(chars.data(), 256, face.Glyphs.data(), &glyphCount);
  std::array<QPointF, 256> advances;
  face.Raw.advancesForGlyphIndexes(
      face.Glyphs.data(), advances.data(), 256,
      QRawFont::LayoutFlags(QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics));
  // Rounded per byte, so that sums match what is drawn: ten advances of 41.6 make 420, not 416.
  for (int b = 0; b < 256; ++b) face.Metrics.Advance[b] = Whole(advances[b].x());
  face.Metrics.Ascent = Whole(face.Raw.ascent());
  // The sum of two rounded parts, so Height minus Ascent is exactly the rounded descent.
  face.Metrics.Height = face.Metrics.Ascent + Whole(face.Raw.descent());
  face.Metrics.AveCharWidth = Whole(face.Raw.averageCharWidth());
  // A font that reports no average width gets the width of "x" instead.
  if (face.Metrics.AveCharWidth <= 0) face.Metrics.AveCharWidth = face.Metrics.Advance['x'];
  face.UnderlinePosition = face.Raw.underlinePosition();
  face.LineThickness = std::max<qreal>(1, face.Raw.lineThickness());
  return Faces.emplace(key, std::move(face)).first->second;
}

FontMetrics PdfDevice::Metrics(const FontSpec& font) { return FaceFor(font).Metrics; }

void PdfDevice::TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
                        std::string_view bytes) {
  if (!Painter) throw EPrinter("No document is being printed");
  if (bytes.empty()) return;
  const Face& face = FaceFor(font);
  // Comparing addresses is enough, since each key has one face. Underlined and plain text share it
  // and stay in one batch. The flush clears PendingFace, so the new face is set after it.
  if (&face != PendingFace) {
    FlushGlyphs();
    PendingFace = &face;
  }
  // Each glyph goes exactly where the caller's measuring put it, never where the PDF
  // engine's own layout would.
  const qreal baseline = qreal(y) + metrics.Ascent;
  // The pen moves by the caller's whole advances: from x = 100, advances of 40 and 25 put the
  // second glyph at 140 and end the run at 165.
  qreal pen = x;
  for (char c : bytes) {
    const auto b = uint8_t(c);
    PendingGlyphs.append(face.Glyphs[b]);
    PendingPositions.append(QPointF(pen, baseline));
    pen += metrics.Advance[b];
  }
  // Drawn at once, ahead of the waiting glyphs, and spans the whole run including its spaces.
  if (font.Style.Contains(fsUnderline))
    Painter->fillRect(QRectF(x, baseline + face.UnderlinePosition, pen - x, face.LineThickness),
                      Qt::black);
}

void PdfDevice::FlushGlyphs() {
  if (PendingFace && !PendingGlyphs.isEmpty()) {
    QGlyphRun run;
    run.setRawFont(PendingFace->Raw);
    run.setGlyphIndexes(PendingGlyphs);
    run.setPositions(PendingPositions);
    // The positions are already page coordinates, so the run's origin is (0, 0).
    Painter->drawGlyphRun(QPointF(0, 0), run);
  }
  PendingFace = nullptr;
  PendingGlyphs.clear();
  PendingPositions.clear();
}
