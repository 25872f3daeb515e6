// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "pdf/PdfPageText.h"
#include "platform/PaperLayout.h"
#include "platform/PrintDevice.h"

class OutputFile;
class QIODevice;
class TrueTypeFont;
struct KeptFile;

// Pages drawn into a PDF file at 600 dots per inch. A regular file appears or is replaced only
// when the document ends well; a pipe or a device, and "-" (standard output), are written into
// as the document goes (OutputFile says which is which, and what is refused).
class PdfDevice : public PrintDevice {
 public:
  static constexpr int Resolution = 600;

  explicit PdfDevice(QString fileName, const PaperLayout& paper = PaperLayout::A4());
  ~PdfDevice() override;
  PdfDevice(const PdfDevice&) = delete;
  PdfDevice& operator=(const PdfDevice&) = delete;

  // A document already written, put at fileName by the rules and with the messages of one
  // printed there; raises EOutputRefused when fileName is one of keep.
  static void SaveDocument(const QString& fileName, const QByteArray& pdf,
                           const std::vector<KeptFile>& keep);

  // Where the next document goes; refused while one is open.
  void SetFileName(QString fileName);
  const QString& FileName() const { return Target; }
  // The next documents go into sink, open for writing, as they are made, instead of to the file
  // name; nullptr goes back to the name. What becomes of the bytes, and of a document dropped
  // half-way, is the sink's to decide; a write it refuses fails the document with the sink's
  // errorString() as the whole message. Refused while a document is open.
  void SetSink(QIODevice* sink);

  int32_t PageWidth() const override;
  int32_t PageHeight() const override;
  void NameDocument(const std::string& name) override { Name = name; }
  // The PDF's title: the document title, with the document's name when it has one.
  QString FullTitle(const std::string& title) const;
  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  void EndDoc() override;
  void AbortDoc() noexcept override;
  FontMetrics Metrics(const FontSpec& font) override;
  bool HasGlyph(char32_t c) override;
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override;

 private:
  // One face at one size.
  struct Face {
    std::shared_ptr<const TrueTypeFont> Font;
    int Em = 0;  // font size in device units
    FontMetrics Metrics;
    double UnderlinePosition = 0;  // top of the stroke, below the baseline
    double LineThickness = 0;
    // Our whole-unit advances against the font's own: the common difference goes into the
    // character spacing, what a byte needs beyond it (none in a fixed-pitch font) into a shift.
    double CharSpacing = 0;
    std::array<double, 256> Residual{};
    // Whether a byte's Residual is 0, and its glyph as a run's string writes it.
    std::array<bool, 256> Spaced{};
    GlyphCodes Codes;
    // Whether the blank draws as a glyph of its own at its measured advance, so that words it
    // separates can share one run.
    bool BlankJoins = false;
  };
  struct Document;
  struct UsedFont;
  // Where a character beyond the code page comes from: the report face, a fallback, or, from
  // neither, the report face's "?".
  struct Drawing {
    std::shared_ptr<const TrueTypeFont> Font;
    uint16_t Glyph = 0;
    bool Missing = false;
    int Cells = 1;
    double Width = 0;  // the glyph's own advance, thousandths of an em
  };
  const Drawing& DrawingFor(const std::shared_ptr<const TrueTypeFont>& face, char32_t c, bool bold);
  UsedFont& UsedFor(const std::shared_ptr<const TrueTypeFont>& face);
  // A run that carries characters beyond the code page: each glyph at the start of its cells.
  void ShowCarried(const Face& face, const FontMetrics& metrics, int32_t x, int64_t baseline,
                   std::string_view bytes, bool bold);
  const Face& FaceFor(const FontSpec& font);
  static Face MakeFace(const std::string& name, int size, bool bold);
  void EndPage(bool last);
  void BeginPage();
  void CloseDocument() noexcept;
  [[noreturn]] void CannotWrite(const QString& reason) const;
  [[noreturn]] static void CannotWrite(const QString& target, const OutputFile* file,
                                       const QString& reason);

  QString Target;
  QIODevice* Sink = nullptr;
  std::string Name;
  PaperLayout Layout;
  // Underline does not change the face, so it is not part of the key.
  std::map<std::tuple<std::string, int, bool>, Face> Faces;
  const Face* LastFace = nullptr;
  std::string LastName;
  int LastSize = 0;
  bool LastBold = false;
  std::unique_ptr<Document> Doc;
  std::unordered_map<uint64_t, Drawing> Drawings;  // by face's number and character
  std::map<const TrueTypeFont*, uint64_t> FaceNumbers;
  const TrueTypeFont* LastDrawnFace = nullptr;
  uint64_t LastDrawnNumber = 0;
  // A carried run's glyphs as placed, kept to save an allocation per run.
  struct Placed {
    const TrueTypeFont* Font;
    uint16_t Glyph;
    double X;
    double Advance;  // as the document's widths give it, thousandths of an em
  };
  std::vector<Placed> PlacedGlyphs;
  // A run's glyphs and shifts, kept to save an allocation per run.
  std::vector<uint16_t> Glyphs;
  std::vector<double> Shifts;
};
