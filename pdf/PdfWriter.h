// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// Bytes of PDF syntax: numbers in the classic notation whatever the locale, strings escaped.
class PdfText {
 public:
  PdfText& operator<<(std::string_view raw) {
    Bytes.append(raw);
    return *this;
  }
  PdfText& operator<<(char c) {
    Bytes.push_back(c);
    return *this;
  }
  PdfText& operator<<(int64_t n);
  PdfText& operator<<(int32_t n) { return *this << int64_t(n); }
  // Shortest form that reads back as the same double, so widths and positions stay exact.
  PdfText& operator<<(double v);
  // Four hex digits, as a glyph id or a UTF-16 unit shows inside < >.
  PdfText& AppendHex16(uint16_t v);
  // The bytes inside ( ), escaped; the parentheses are the caller's.
  void AppendEscaped(std::string_view bytes);
  // A text string for the document information: plain when ASCII, else UTF-16BE with a BOM.
  void AppendTextString(const QString& text);

  std::string Bytes;
};

// One PDF file written front to back: objects are numbered ahead and may be written in any
// order, the cross-reference table follows them. Output is buffered; the first failing write
// is kept in Error and ends all writing.
class PdfWriter {
 public:
  explicit PdfWriter(QIODevice& out);

  int Reserve();
  PdfText& BeginObject(int id);
  void EndObject();
  // A stream object whose data is deflated already; dict holds the entries besides /Length
  // and /Filter.
  void DeflatedStreamObject(int id, std::string_view dict, std::string_view deflated);
  // Cross-reference table and trailer; false when any write failed.
  bool Finish(int catalog, int info);

  const QString& Error() const { return Failure; }

 private:
  void Flush();
  void FlushIfFull();

  QIODevice& Out;
  PdfText Buffer;
  int64_t Written = 0;           // bytes handed to Out before Buffer
  std::vector<int64_t> Offsets;  // by object number - 1; -1 until written
  QString Failure;
};

// The characters of a name that a PDF name holds without escapes; the others are left out.
std::string PdfNameChars(std::string_view name);

struct libdeflate_compressor;

// zlib-format data, as /FlateDecode reads it, for one buffer after another at one level, with
// the compressor's tables and the output space kept between them, so a document's streams do not
// each pay for setting them up. Each stream is compressed whole, which lets libdeflate do the job
// several times faster than zlib's streaming interface at the same size.
class PdfDeflater {
 public:
  explicit PdfDeflater(int level);
  ~PdfDeflater();
  PdfDeflater(const PdfDeflater&) = delete;
  PdfDeflater& operator=(const PdfDeflater&) = delete;

  std::string Deflate(std::string_view data);

 private:
  libdeflate_compressor* Compressor = nullptr;
  std::unique_ptr<char[]> Out;
  size_t OutSize = 0;
};
