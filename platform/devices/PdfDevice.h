#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/PrintDevice.h"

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
  // A font file as the PDF embeds it, with the one font object that shows it at every size:
  // print systems that turn the file into PostScript and back take fonts of the same name but
  // different glyph sets for a clash, and draw the glyphs as bitmaps.
  struct FontProgram {
    // Deflated while the report is laid out; needed only when the document ends.
    std::shared_future<std::string> Deflated;
    int64_t Length = 0;
    std::string PostScriptName;
    std::string Descriptor;  // the descriptor's entries besides /FontFile2
    std::string ToUnicode;   // the CMap from glyph ids back to the code page's characters
    // The font's own advances in thousandths of an em, by byte and as the /W array's entries.
    std::array<double, 256> Width{};
    std::vector<std::pair<uint16_t, double>> GlyphWidths;
  };
  struct Face {
    QRawFont Raw;
    int Em = 0;  // font size in device units
    FontMetrics Metrics;
    qreal UnderlinePosition = 0;  // top of the stroke, below the baseline
    qreal LineThickness = 0;
    // Each byte's glyph id, and the same as the four hex digits a string shows it with.
    std::array<uint16_t, 256> Glyph{};
    std::array<std::array<char, 4>, 256> GlyphHex{};
    // Our whole-unit advances against the font's own: the common difference goes into the
    // character spacing, what a byte needs beyond it (none in a fixed-pitch font) into a shift.
    double CharSpacing = 0;
    std::array<double, 256> Residual{};
    std::shared_ptr<const FontProgram> Program;
  };
  struct Document;
  const Face& FaceFor(const FontSpec& font);
  Face MakeFace(const std::string& name, int size, bool bold);
  std::shared_ptr<const FontProgram> ProgramFor(const QRawFont& raw, const std::string& name,
                                                const std::array<uint16_t, 256>& glyphs);
  void EndPage();
  void WritePendingContent();
  void BeginPage();
  void CloseDocument() noexcept;

  QString Target;
  QPageLayout Layout;
  // Underline does not change the face, so it is not part of the key.
  std::map<std::tuple<std::string, int, bool>, Face> Faces;
  std::map<std::pair<std::string, bool>, std::shared_ptr<const FontProgram>> Programs;
  const Face* LastFace = nullptr;
  std::string LastName;
  int LastSize = 0;
  bool LastBold = false;
  std::unique_ptr<Document> Doc;
};
