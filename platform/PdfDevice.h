#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/PrintDevice.h"

class QPainter;
class QPdfWriter;
class QSaveFile;

// Pages drawn into a PDF file at 600 dots per inch. The file appears only when the document
// ends well; until then it is written under a temporary name beside it.
class PdfDevice : public PrintDevice {
 public:
  static constexpr int Resolution = 600;

  // The unprintable border of a typical laser printer, 1/6 inch on every side, so a PDF lays
  // out as a printed page would.
  static QMarginsF DefaultInset() { return QMarginsF(12, 12, 12, 12); }  // points

  explicit PdfDevice(QString fileName, const QPageSize& paper = QPageSize(QPageSize::A4),
                     const QMarginsF& insetPoints = DefaultInset());
  // Paper, orientation and margins of an existing layout; the margins become the inset.
  PdfDevice(QString fileName, const QPageLayout& layout);
  ~PdfDevice() override;
  PdfDevice(const PdfDevice&) = delete;
  PdfDevice& operator=(const PdfDevice&) = delete;

  // Where the next document goes; refused while one is open.
  void SetFileName(QString fileName);
  const QString& FileName() const { return Target; }

  int32_t PageWidth() const override;
  int32_t PageHeight() const override;
  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  void EndDoc() override;
  void AbortDoc() noexcept override;
  FontMetrics Metrics(const FontSpec& font) override;
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override;

 private:
  struct Face {
    QRawFont Raw;
    std::array<quint32, 256> Glyphs{};
    FontMetrics Metrics;
    qreal UnderlinePosition = 0;  // top of the stroke, below the baseline
    qreal LineThickness = 0;
  };
  const Face& FaceFor(const FontSpec& font);
  void FlushGlyphs();
  void CloseDocument() noexcept;

  QString Target;
  QPageLayout Layout;
  // Underline does not change the face, so it is not part of the key.
  std::map<std::tuple<std::string, int, bool>, Face> Faces;
  std::unique_ptr<QSaveFile> File;
  std::unique_ptr<QPdfWriter> Writer;
  std::unique_ptr<QPainter> Painter;
  // Glyphs of consecutive runs in one face, drawn as one: the PDF engine's cost is mostly per
  // drawing call, and a report changes face far less often than it draws a word.
  const Face* PendingFace = nullptr;
  QList<quint32> PendingGlyphs;
  QList<QPointF> PendingPositions;
};
