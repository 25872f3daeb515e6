// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/PrintDevice.h"
#include "platform/pdf/PdfPageText.h"

class OutputFile;
class TrueTypeFont;
struct KeptFile;

// A sheet of paper and the unprintable border inside it, in points, as the page lies.
struct PaperLayout {
  QSize Paper;  // whole points
  QMarginsF Inset;
  std::string Media;  // the print system's name for the paper, as a job asks for it

  // The unprintable border of a typical laser printer, 1/6 inch on every side, so a PDF lays
  // out as a printed page would.
  static QMarginsF DefaultInset() { return QMarginsF(12, 12, 12, 12); }
  static PaperLayout A4() { return {QSize(595, 842), DefaultInset(), "iso_a4_210x297mm"}; }
  static PaperLayout Letter() { return {QSize(612, 792), DefaultInset(), "na_letter_8.5x11in"}; }
};

// Pages drawn into a PDF file at 600 dots per inch. A regular file appears or is replaced only
// when the document ends well; a pipe or a device, and "-" (standard output), are written into
// as the document goes (OutputFile says which is which, and what is refused).
class PdfDevice : public PrintDevice {
 public:
  static constexpr int Resolution = 600;

  explicit PdfDevice(QString fileName, const PaperLayout& paper = PaperLayout::A4());
  // Into a file the caller holds open and keeps (DescriptorOutput says how); shownName names it in
  // messages.
  PdfDevice(int fd, QString shownName, const PaperLayout& paper = PaperLayout::A4());
  ~PdfDevice() override;
  PdfDevice(const PdfDevice&) = delete;
  PdfDevice& operator=(const PdfDevice&) = delete;

  // A document already written, put at fileName by the rules and with the messages of one
  // printed there; raises EOutputRefused when fileName is one of keep.
  static void SaveDocument(const QString& fileName, const QByteArray& pdf,
                           const std::vector<KeptFile>& keep);

  // Where the next document goes, in place of any descriptor; refused while one is open.
  void SetFileName(QString fileName);
  const QString& FileName() const { return Target; }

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
  const Face& FaceFor(const FontSpec& font);
  static Face MakeFace(const std::string& name, int size, bool bold);
  void EndPage(bool last);
  void BeginPage();
  void CloseDocument() noexcept;
  [[noreturn]] void CannotWrite(const QString& reason) const;
  [[noreturn]] static void CannotWrite(const QString& target, const OutputFile* file,
                                       const QString& reason);

  QString Target;
  int HeldFd = -1;  // the caller's file, when not -1
  std::string Name;
  PaperLayout Layout;
  // Underline does not change the face, so it is not part of the key.
  std::map<std::tuple<std::string, int, bool>, Face> Faces;
  const Face* LastFace = nullptr;
  std::string LastName;
  int LastSize = 0;
  bool LastBold = false;
  std::unique_ptr<Document> Doc;
  // A run's glyphs and shifts, kept to save an allocation per run.
  std::vector<uint16_t> Glyphs;
  std::vector<double> Shifts;
};
