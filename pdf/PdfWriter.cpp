// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/PdfWriter.h"

#include <libdeflate.h>

#include <QIODevice>
#include <charconv>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/Hex.h"

namespace {

// Large enough that the file sees few, big writes.
constexpr size_t FlushAt = 1 << 18;

}  // namespace

PdfText& PdfText::operator<<(int64_t n) {
  // The longest int64_t takes 20 characters, sign included, so the conversion cannot run out of
  // room and its error code is not looked at.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  Bytes.append(digits, end);
  return *this;
}

PdfText& PdfText::operator<<(double v) {
  if (v == 0) v = 0;  // no "-0"
  char digits[32];
  // PDF has no exponent notation.
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed);
  // Fixed notation spells out every zero, so 1e300 needs 301 digits and overflows the buffer. A
  // tiny value such as 1e-40 overflows it too and also becomes 0.
  if (error == std::errc())
    Bytes.append(digits, end);
  else
    Bytes.push_back('0');  // beyond any size a page has
  return *this;
}

PdfText& PdfText::AppendHex16(uint16_t v) {
  AppendHex(Bytes, v, 4, true);
  return *this;
}

// A control byte takes three octal digits, so a digit that follows it in the text is not read as
// part of the escape: 0x0D gives 0, 1 and 5, hence \015. Bytes from 0x7F up go through as they
// are.
void PdfText::AppendEscaped(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = uint8_t(c);
    if (b == '(' || b == ')' || b == '\\') {
      Bytes.push_back('\\');
      Bytes.push_back(c);
    } else if (b < 0x20) {
      // Octal, so line ends inside a string are not normalised by a reader.
      const char octal[4] = {'\\', char('0' + (b >> 6)), char('0' + ((b >> 3) & 7)),
                             char('0' + (b & 7))};
      Bytes.append(octal, 4);
    } else {
      Bytes.push_back(c);
    }
  }
}

// One character outside 0x20 to 0x7E switches the whole string to hex: "é" becomes <FEFF00E9>. A
// character beyond the 16-bit range goes out as its two surrogates, as UTF-16 wants. Empty text
// gives ().
void PdfText::AppendTextString(const QString& text) {
  bool ascii = true;
  for (const QChar c : text) ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
  if (ascii) {
    Bytes.push_back('(');
    AppendEscaped(text.toLatin1().toStdString());
    Bytes.push_back(')');
    return;
  }
  Bytes.append("<FEFF");
  for (const QChar c : text) AppendHex16(c.unicode());
  Bytes.push_back('>');
}

// Bytes from 0x80 up drop out whether char is signed or not: they fail the first test as negative
// numbers or the second as large ones. The result may be empty, so a caller needs a name to fall
// back on.
std::string PdfNameChars(std::string_view name) {
  std::string kept;
  for (const char c : name)
    if (c > ' ' && c < 0x7F && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos)
      kept.push_back(c);
  return kept;
}

PdfDeflater::PdfDeflater(int level) : Compressor(libdeflate_alloc_compressor(level)) {
  if (!Compressor) throw std::bad_alloc();
}

PdfDeflater::~PdfDeflater() { libdeflate_free_compressor(Compressor); }

std::string PdfDeflater::Deflate(std::string_view data) {
  const size_t bound = libdeflate_zlib_compress_bound(Compressor, data.size());
  if (bound > OutSize) {
    Out.reset();
    Out = std::make_unique_for_overwrite<char[]>(bound);
    OutSize = bound;
  }
  // Within the bound it always fits.
  const size_t size =
      libdeflate_zlib_compress(Compressor, data.data(), data.size(), Out.get(), bound);
  // libdeflate reports output that does not fit as size 0.
  if (size == 0) throw std::runtime_error("deflate did not finish");
  return std::string(Out.get(), size);
}

PdfWriter::PdfWriter(QIODevice& out) : Out(out) {
  // The second line's high bytes mark the file as binary for transfer programs.
  Buffer << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

// Object numbers start at 1, since entry 0 of the table heads the free list.
int PdfWriter::Reserve() {
  Offsets.push_back(-1);
  return int(Offsets.size());
}

// `id` must come from Reserve. The offset counts flushed and buffered bytes: 300000 written and 50
// waiting give 300050. The caller adds the body to the returned buffer, then calls EndObject.
PdfText& PdfWriter::BeginObject(int id) {
  Offsets[size_t(id - 1)] = Written + int64_t(Buffer.Bytes.size());
  return Buffer << int64_t(id) << " 0 obj\n";
}

void PdfWriter::EndObject() {
  Buffer << "\nendobj\n";
  FlushIfFull();
}

// /Length counts the deflated bytes alone; the line end before endstream is not part of the data.
void PdfWriter::DeflatedStreamObject(int id, std::string_view dict, std::string_view deflated) {
  BeginObject(id) << "<<" << dict << "/Filter/FlateDecode/Length " << int64_t(deflated.size())
                  << ">>stream\n"
                  << deflated << "\nendstream";
  EndObject();
}

bool PdfWriter::Finish(int catalog, int info) {
  // Taken before the table enters the buffer, as startxref must point at its first byte.
  const int64_t xref = Written + int64_t(Buffer.Bytes.size());
  Buffer << "xref\n0 " << int64_t(Offsets.size() + 1) << "\n0000000000 65535 f \n";
  for (const int64_t offset : Offsets) {
    // An object reserved but never written would leave a dangling reference: mark it free.
    char entry[24];
    // Either form is exactly 20 bytes, the fixed entry size that lets a reader jump straight to an
    // object's entry.
    std::snprintf(entry, sizeof entry, offset < 0 ? "0000000000 00000 f \n" : "%010lld 00000 n \n",
                  static_cast<long long>(offset));
    Buffer << std::string_view(entry, 20);
  }
  Buffer << "trailer\n<</Size " << int64_t(Offsets.size() + 1) << "/Root " << int64_t(catalog)
         << " 0 R/Info " << int64_t(info) << " 0 R>>\nstartxref\n"
         << xref << "\n%%EOF\n";
  Flush();
  return Failure.isEmpty();
}

void PdfWriter::FlushIfFull() {
  if (Buffer.Bytes.size() >= FlushAt) Flush();
}

void PdfWriter::Flush() {
  // After a failure the buffer is still counted and emptied, so callers can carry on without
  // memory growing and learn of it from Finish.
  if (Failure.isEmpty() && !Buffer.Bytes.empty()) {
    const auto size = int64_t(Buffer.Bytes.size());
    if (Out.write(Buffer.Bytes.data(), size) != size) {
      Failure = Out.errorString();
      // An empty Failure means success, so a device without a message still needs some text here.
      if (Failure.isEmpty()) Failure = QStringLiteral("write failed");
    }
  }
  Written += int64_t(Buffer.Bytes.size());
  Buffer.Bytes.clear();
}
