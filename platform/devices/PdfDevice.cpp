#include "platform/devices/PdfDevice.h"

#include <QFont>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <future>
#include <utility>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/pdf/PdfWriter.h"

namespace {

// Page content is mostly short words and positions: the fastest level already shrinks it
// several times, higher ones cost far more time than they save in bytes.
constexpr int ContentLevel = 1;
// A font file is compressed once per device, so it may as well be small.
constexpr int FontLevel = 6;

QPageLayout InsetLayout(const QPageSize& paper, QPageLayout::Orientation orientation,
                        const QMarginsF& insetPoints) {
  // No minimum margins: the inset stands for a printer's border, a PDF has none of its own.
  return QPageLayout(paper, orientation, insetPoints, QPageLayout::Point, QMarginsF());
}

// Point size to em height in device units, rounded as the original platform's MulDiv did.
int EmHeight(int points) {
  const int64_t scaled = int64_t(points) * PdfDevice::Resolution;
  const int64_t em = scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72;
  return int(std::max<int64_t>(1, std::llabs(em)));
}

int32_t Whole(qreal v) { return int32_t(std::lround(v)); }

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

uint32_t U16(const QByteArray& t, int at) {
  if (at + 2 > t.size()) return 0;
  return uint32_t(uint8_t(t[at])) << 8 | uint8_t(t[at + 1]);
}
int S16(const QByteArray& t, int at) { return int16_t(uint16_t(U16(t, at))); }
uint32_t U32(const QByteArray& t, int at) { return U16(t, at) << 16 | U16(t, at + 2); }

void PutU16(std::string& s, uint32_t v) {
  s.push_back(char(v >> 8));
  s.push_back(char(v));
}
void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v >> 16);
  PutU16(s, v & 0xFFFF);
}

uint32_t Checksum(std::string_view data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = word << 8 | (i + k < data.size() ? uint8_t(data[i + k]) : 0);
    sum += word;
  }
  return sum;
}

// The name table's PostScript name, kept to the characters a PDF name may hold unescaped.
std::string PostScriptName(const QByteArray& name) {
  const int count = int(U16(name, 2)), strings = int(U16(name, 4));
  for (int i = 0; i < count; ++i) {
    const int record = 6 + 12 * i;
    const uint32_t platform = U16(name, record), nameId = U16(name, record + 6);
    const int length = int(U16(name, record + 8)), offset = strings + int(U16(name, record + 10));
    if (nameId != 6 || offset + length > name.size()) continue;
    const bool wide = platform == 0 || platform == 3;
    if (!wide && platform != 1) continue;
    std::string result;
    for (int k = wide ? 1 : 0; k < length; k += wide ? 2 : 1) {
      const char c = name[offset + k];
      if (c > ' ' && c < 0x7F && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos)
        result.push_back(c);
    }
    if (!result.empty()) return result;
  }
  return {};
}

// Glyph ids back to the characters of the code page, so text copied or extracted from the file
// reads as the report did. A glyph two bytes share reads as the first; control characters and
// the missing glyph read as nothing.
std::string ToUnicodeCMap(const std::array<uint16_t, 256>& glyphs) {
  std::vector<std::pair<uint16_t, char16_t>> pairs;
  std::vector<bool> seen(65536);
  for (int b = 0; b < 256; ++b) {
    const char16_t u = Cp1252ToUnicode(uint8_t(b));
    const uint16_t g = glyphs[b];
    if (g == 0 || u < 0x20 || (u >= 0x7F && u < 0xA0) || seen[g]) continue;
    seen[g] = true;
    pairs.emplace_back(g, u);
  }
  std::sort(pairs.begin(), pairs.end());
  PdfText cmap;
  cmap << "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
          "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
          "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
          "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  static constexpr char Hex[] = "0123456789ABCDEF";
  const auto hex = [&](uint32_t v) {
    cmap << '<';
    for (int shift = 12; shift >= 0; shift -= 4) cmap << Hex[(v >> shift) & 15];
    cmap << '>';
  };
  // A block holds at most 100 entries.
  for (size_t i = 0; i < pairs.size(); i += 100) {
    const size_t n = std::min<size_t>(100, pairs.size() - i);
    cmap << int64_t(n) << " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      hex(pairs[k].first);
      hex(pairs[k].second);
      cmap << '\n';
    }
    cmap << "endbfchar\n";
  }
  cmap << "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  return std::move(cmap.Bytes);
}

}  // namespace

struct PdfDevice::Document {
  explicit Document(const QString& target) : File(target), Writer(File) {}
  QSaveFile File;
  PdfWriter Writer;
  std::string Title;
  int Catalog = 0, Pages = 0, Resources = 0, Info = 0;
  std::vector<int> PageIds;
  struct UsedFont {
    int Id;
    int Number;  // the /F<n> resource name
  };
  std::map<const FontProgram*, UsedFont> Fonts;
  // The page being drawn: text first, then the underline strokes, which a text object
  // cannot hold.
  PdfText Content;
  PdfText Underlines;
  const Face* Current = nullptr;  // the font Content last selected
  // The previous page's content, deflated while this page is laid out.
  int PendingContent = 0;
  std::future<std::string> PendingDeflated;
  int64_t LineX = 0, LineY = 0;  // origin of the text line matrix, in device units
};

PdfDevice::PdfDevice(QString fileName, const QPageSize& paper, const QMarginsF& insetPoints)
    : Target(std::move(fileName)), Layout(InsetLayout(paper, QPageLayout::Portrait, insetPoints)) {}

PdfDevice::PdfDevice(QString fileName, const QPageLayout& layout)
    : Target(std::move(fileName)),
      Layout(InsetLayout(layout.pageSize(), layout.orientation(),
                         layout.margins(QPageLayout::Point))) {}

PdfDevice::~PdfDevice() { CloseDocument(); }

void PdfDevice::SetFileName(QString fileName) {
  if (Doc) throw EPrinter("Cannot change the output file while a document is being printed");
  Target = std::move(fileName);
}

int32_t PdfDevice::PageWidth() const { return Layout.paintRectPixels(Resolution).width(); }

int32_t PdfDevice::PageHeight() const { return Layout.paintRectPixels(Resolution).height(); }

void PdfDevice::BeginDoc(const std::string& title) {
  if (Doc) throw EPrinter("A document is already being printed");
  auto doc = std::make_unique<Document>(Target);
  if (!doc->File.open(QIODevice::WriteOnly))
    throw EPrinter("Cannot write the PDF file " + Utf8(Target) + ": " +
                   Utf8(doc->File.errorString()));
  doc->Title = title;
  doc->Catalog = doc->Writer.Reserve();
  doc->Pages = doc->Writer.Reserve();
  doc->Resources = doc->Writer.Reserve();
  doc->Info = doc->Writer.Reserve();
  Doc = std::move(doc);
  BeginPage();
}

void PdfDevice::BeginPage() {
  Document& doc = *Doc;
  doc.Content.Bytes.clear();
  doc.Underlines.Bytes.clear();
  doc.Current = nullptr;
  doc.LineX = doc.LineY = 0;
  // Device units from the top-left of the printable area, y downwards; the text matrix turns
  // the glyphs upright again.
  const QRectF paint = Layout.paintRect(QPageLayout::Point);
  const QRect full = Layout.fullRectPoints();
  doc.Content << "q 0.12 0 0 -0.12 " << double(paint.left()) << ' '
              << double(full.height() - paint.top()) << " cm\nBT 1 0 0 -1 0 0 Tm\n";
}

void PdfDevice::EndPage() {
  Document& doc = *Doc;
  doc.Content << "ET\n" << doc.Underlines.Bytes << "Q\n";
  const int content = doc.Writer.Reserve(), page = doc.Writer.Reserve();
  const QRect full = Layout.fullRectPoints();
  doc.Writer.BeginObject(page) << "<</Type/Page/Parent " << doc.Pages << " 0 R/MediaBox[0 0 "
                               << full.width() << ' ' << full.height() << "]/Resources "
                               << doc.Resources << " 0 R/Contents " << content << " 0 R>>";
  doc.Writer.EndObject();
  doc.PageIds.push_back(page);
  // On a worker while the next page is laid out; deferred instead if no thread can start.
  auto deflated = std::async(
      std::launch::async | std::launch::deferred,
      [bytes = std::move(doc.Content.Bytes)] { return PdfDeflate(bytes, ContentLevel); });
  doc.Content.Bytes.clear();
  doc.Underlines.Bytes.clear();
  WritePendingContent();
  doc.PendingContent = content;
  doc.PendingDeflated = std::move(deflated);
}

void PdfDevice::WritePendingContent() {
  Document& doc = *Doc;
  if (doc.PendingDeflated.valid())
    doc.Writer.DeflatedStreamObject(doc.PendingContent, {}, doc.PendingDeflated.get());
  if (!doc.Writer.Error().isEmpty())
    throw EPrinter("Cannot write the PDF file " + Utf8(Target) + ": " + Utf8(doc.Writer.Error()));
}

void PdfDevice::NewPage() {
  if (!Doc) throw EPrinter("No document is being printed");
  EndPage();
  BeginPage();
}

void PdfDevice::EndDoc() {
  if (!Doc) throw EPrinter("No document is being printed");
  try {
    EndPage();
    WritePendingContent();
    Document& doc = *Doc;
    PdfWriter& out = doc.Writer;

    std::vector<std::pair<const FontProgram*, Document::UsedFont>> fonts(doc.Fonts.begin(),
                                                                         doc.Fonts.end());
    std::sort(fonts.begin(), fonts.end(),
              [](const auto& a, const auto& b) { return a.second.Number < b.second.Number; });
    for (const auto& [program, used] : fonts) {
      // A composite font shown by glyph id: a simple TrueType font comes back from a print
      // system's trip through PostScript with some of its glyphs as bitmaps.
      const int cidFont = out.Reserve(), descriptor = out.Reserve(), file = out.Reserve(),
                toUnicode = out.Reserve();
      out.BeginObject(used.Id) << "<</Type/Font/Subtype/Type0/BaseFont/" << program->PostScriptName
                               << "/Encoding/Identity-H/DescendantFonts[" << cidFont
                               << " 0 R]/ToUnicode " << toUnicode << " 0 R>>";
      out.EndObject();
      PdfText& dict = out.BeginObject(cidFont);
      dict << "<</Type/Font/Subtype/CIDFontType2/BaseFont/" << program->PostScriptName
           << "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor "
           << descriptor << " 0 R/CIDToGIDMap/Identity/W[";
      const auto& widths = program->GlyphWidths;
      for (size_t i = 0; i < widths.size(); ++i) {
        // Consecutive glyph ids share one list.
        if (i == 0 || widths[i].first != widths[i - 1].first + 1)
          dict << (i ? "]" : "") << int64_t(widths[i].first) << '[';
        else
          dict << ' ';
        dict << widths[i].second;
      }
      dict << (widths.empty() ? "]>>" : "]]>>");
      out.EndObject();
      out.BeginObject(descriptor) << "<</Type/FontDescriptor/FontName/" << program->PostScriptName
                                  << program->Descriptor << "/FontFile2 " << file << " 0 R>>";
      out.EndObject();
      PdfText fileDict;
      fileDict << "/Length1 " << program->Length;
      out.DeflatedStreamObject(file, fileDict.Bytes, program->Deflated.get());
      out.DeflatedStreamObject(toUnicode, {}, PdfDeflate(program->ToUnicode, FontLevel));
    }

    PdfText& resources = out.BeginObject(doc.Resources);
    resources << "<</ProcSet[/PDF/Text]/Font<<";
    for (const auto& [program, used] : fonts)
      resources << "/F" << used.Number << ' ' << used.Id << " 0 R";
    resources << ">>>>";
    out.EndObject();

    PdfText& pages = out.BeginObject(doc.Pages);
    pages << "<</Type/Pages/Count " << int64_t(doc.PageIds.size()) << "/Kids[";
    for (size_t i = 0; i < doc.PageIds.size(); ++i)
      pages << (i ? " " : "") << doc.PageIds[i] << " 0 R";
    pages << "]>>";
    out.EndObject();

    out.BeginObject(doc.Catalog) << "<</Type/Catalog/Pages " << doc.Pages << " 0 R>>";
    out.EndObject();

    PdfText& info = out.BeginObject(doc.Info);
    info << "<</Title";
    info.AppendTextString(Cp1252ToQString(doc.Title));
    info << "/Creator(zazovuvivi)/Producer(zazovuvivi)>>";
    out.EndObject();

    const bool written = out.Finish(doc.Catalog, doc.Info);
    // commit() also fails for any write that failed earlier and then drops the temporary file,
    // so a half-written PDF never takes the target's name.
    const bool committed = written && doc.File.commit();
    if (!committed) {
      const QString reason = written ? doc.File.errorString() : out.Error();
      throw EPrinter("Cannot write the PDF file " + Utf8(Target) +
                     (reason.isEmpty() ? std::string() : ": " + Utf8(reason)));
    }
    Doc.reset();
  } catch (...) {
    CloseDocument();
    throw;
  }
}

void PdfDevice::AbortDoc() noexcept { CloseDocument(); }

void PdfDevice::CloseDocument() noexcept {
  if (Doc) Doc->File.cancelWriting();
  Doc.reset();
}

std::shared_ptr<const PdfDevice::FontProgram> PdfDevice::ProgramFor(
    const QRawFont& raw, const std::string& name, const std::array<uint16_t, 256>& glyphs) {
  // The tables of the very face Qt measured with, so what is embedded is what was measured,
  // whichever file (or member of a collection) it came from.
  struct Table {
    const char* Tag;
    bool Required;
  };
  static constexpr Table Tables[] = {
      {"OS/2", false}, {"cmap", true},  {"cvt ", false}, {"fpgm", false}, {"glyf", true},
      {"head", true},  {"hhea", true},  {"hmtx", true},  {"loca", true},  {"maxp", true},
      {"name", false}, {"post", false}, {"prep", false},
  };
  std::vector<std::pair<const char*, QByteArray>> present;
  for (const Table& table : Tables) {
    QByteArray data = raw.fontTable(table.Tag);
    if (data.isEmpty()) {
      if (table.Required)
        throw EPrinter("The font " + name + " has no TrueType outlines to put in a PDF file");
      continue;
    }
    present.emplace_back(table.Tag, std::move(data));
  }
  const auto find = [&](std::string_view tag) {
    for (const auto& [t, data] : present)
      if (tag == t) return data;
    return QByteArray();
  };
  const QByteArray head = find("head"), hhea = find("hhea"), post = find("post"),
                   os2 = find("OS/2");
  if (head.size() < 54 || U32(head, 12) != 0x5F0F3CF5)
    throw EPrinter("The font " + name + " has no TrueType outlines to put in a PDF file");

  // The tables as one font file, in tag order, each on a four-byte boundary.
  const auto count = uint32_t(present.size());
  uint32_t power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, ++log2;
  std::string file;
  PutU32(file, 0x00010000);
  PutU16(file, count);
  PutU16(file, power * 16);
  PutU16(file, log2);
  PutU16(file, count * 16 - power * 16);
  size_t headAt = 0;
  std::string body;
  const size_t bodyStart = 12 + 16 * present.size();
  for (auto& [tag, data] : present) {
    if (std::string_view(tag) == "head") {
      headAt = bodyStart + body.size();
      data[8] = data[9] = data[10] = data[11] = 0;  // checksum adjustment, set below
    }
    const std::string_view bytes(data.constData(), size_t(data.size()));
    file.append(tag, 4);
    PutU32(file, Checksum(bytes));
    PutU32(file, uint32_t(bodyStart + body.size()));
    PutU32(file, uint32_t(bytes.size()));
    body.append(bytes);
    body.resize((body.size() + 3) & ~size_t(3), '\0');
  }
  file += body;
  const uint32_t adjustment = 0xB1B0AFBAu - Checksum(file);
  for (int k = 0; k < 4; ++k) file[headAt + 8 + size_t(k)] = char(adjustment >> (24 - 8 * k));

  auto program = std::make_shared<FontProgram>();
  program->Length = int64_t(file.size());
  program->Deflated =
      std::async(std::launch::async | std::launch::deferred, [file = std::move(file)] {
        return PdfDeflate(file, FontLevel);
      }).share();
  program->PostScriptName = PostScriptName(find("name"));
  if (program->PostScriptName.empty())
    for (const char c :
         raw.familyName().toStdString() + (raw.weight() >= QFont::Bold ? "-Bold" : ""))
      if (c > ' ' && c < 0x7F && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos)
        program->PostScriptName.push_back(c);
  if (program->PostScriptName.empty()) program->PostScriptName = "Font";

  // Descriptor values in the thousandths of an em that PDF glyph space uses.
  const double scale = 1000.0 / std::max<uint32_t>(1, U16(head, 18));
  const auto units = [&](int v) { return int64_t(std::lround(v * scale)); };
  const double italicAngle = int32_t(U32(post, 4)) / 65536.0;
  const int weight = os2.size() >= 6 ? int(U16(os2, 4)) : (raw.weight() >= QFont::Bold ? 700 : 400);
  const int capHeight = os2.size() >= 90 && U16(os2, 0) >= 2 ? S16(os2, 88) : S16(hhea, 4);
  int flags = 4;  // symbolic: glyphs are reached by id, not through a standard encoding
  if (post.size() >= 16 && U32(post, 12) != 0) flags |= 1;
  if (italicAngle != 0) flags |= 64;
  PdfText descriptor;
  descriptor << "/Flags " << int64_t(flags) << "/FontBBox[" << units(S16(head, 36)) << ' '
             << units(S16(head, 38)) << ' ' << units(S16(head, 40)) << ' ' << units(S16(head, 42))
             << "]/ItalicAngle " << italicAngle << "/Ascent " << units(S16(hhea, 4)) << "/Descent "
             << units(S16(hhea, 6)) << "/CapHeight "
             << units(capHeight)
             // No table holds the stem width; this is the usual estimate from the weight.
             << "/StemV " << int64_t(50 + weight * weight / 4225);
  program->Descriptor = std::move(descriptor.Bytes);
  program->ToUnicode = ToUnicodeCMap(glyphs);
  const QByteArray hmtx = find("hmtx");
  const int metrics = std::max(1, int(U16(hhea, 34)));
  for (int b = 0; b < 256; ++b) {
    const int entry = std::min<int>(glyphs[b], metrics - 1);
    program->Width[b] = U16(hmtx, 4 * entry) * scale;
    program->GlyphWidths.emplace_back(glyphs[b], program->Width[b]);
  }
  auto& widths = program->GlyphWidths;
  std::sort(widths.begin(), widths.end());
  widths.erase(std::unique(widths.begin(), widths.end(),
                           [](const auto& a, const auto& c) { return a.first == c.first; }),
               widths.end());
  return program;
}

const PdfDevice::Face& PdfDevice::FaceFor(const FontSpec& font) {
  const bool bold = font.Style.Contains(fsBold);
  // Runs come in long stretches of one face.
  if (LastFace && LastSize == font.Size && LastBold == bold && LastName == font.Name)
    return *LastFace;
  const auto key = std::make_tuple(font.Name, font.Size, bold);
  auto found = Faces.find(key);
  if (found == Faces.end()) found = Faces.emplace(key, MakeFace(font.Name, font.Size, bold)).first;
  LastFace = &found->second;
  LastName = font.Name;
  LastSize = font.Size;
  LastBold = bold;
  return found->second;
}

PdfDevice::Face PdfDevice::MakeFace(const std::string& name, int size, bool bold) {
  const int em = EmHeight(size);
  QFont request(QString::fromStdString(name));
  request.setPixelSize(em);
  request.setBold(bold);
  request.setKerning(false);
  // Outline metrics only, so measuring does not depend on a screen's resolution or hinting.
  request.setHintingPreference(QFont::PreferNoHinting);
  request.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
  Face face;
  face.Raw = QRawFont::fromFont(request);
  if (!face.Raw.isValid()) throw EPrinter("The font " + name + " is not available");
  face.Raw.setPixelSize(em);
  face.Em = em;

  std::array<QChar, 256> chars;
  for (int b = 0; b < 256; ++b) chars[b] = QChar(Cp1252ToUnicode(uint8_t(b)));
  std::array<quint32, 256> glyphs{};
  int glyphCount = 256;
  face.Raw.glyphIndexesForChars(chars.data(), 256, glyphs.data(), &glyphCount);
  std::array<QPointF, 256> advances;
  face.Raw.advancesForGlyphIndexes(
      glyphs.data(), advances.data(), 256,
      QRawFont::LayoutFlags(QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics));
  static constexpr char Hex[] = "0123456789ABCDEF";
  for (int b = 0; b < 256; ++b) {
    face.Metrics.Advance[b] = Whole(advances[b].x());
    // Identity-H shows glyph ids as two bytes; the font has fewer than 65536 glyphs.
    face.Glyph[b] = uint16_t(b < glyphCount ? glyphs[b] : 0);
    for (int k = 0; k < 4; ++k) face.GlyphHex[b][k] = Hex[(face.Glyph[b] >> (12 - 4 * k)) & 15];
  }
  face.Metrics.Ascent = Whole(face.Raw.ascent());
  face.Metrics.Height = face.Metrics.Ascent + Whole(face.Raw.descent());
  face.Metrics.AveCharWidth = Whole(face.Raw.averageCharWidth());
  if (face.Metrics.AveCharWidth <= 0) face.Metrics.AveCharWidth = face.Metrics.Advance['x'];
  face.UnderlinePosition = face.Raw.underlinePosition();
  face.LineThickness = std::max<qreal>(1, face.Raw.lineThickness());

  auto& program = Programs[{name, bold}];
  if (!program) program = ProgramFor(face.Raw, name, face.Glyph);
  face.Program = program;

  // The spacing that suits most printable characters, the lowest byte deciding a tie.
  std::map<std::pair<int32_t, double>, int> counts;
  std::pair<int32_t, double> common{face.Metrics.Advance[' '], program->Width[' ']};
  int best = 0;
  for (int b = 0x20; b < 0x7F; ++b) {
    const std::pair<int32_t, double> pair{face.Metrics.Advance[b], program->Width[b]};
    if (const int n = ++counts[pair]; n > best) best = n, common = pair;
  }
  face.CharSpacing = common.first - common.second * em / 1000;
  // Written as a difference of differences, so a glyph like the common one gets exactly 0.
  for (int b = 0; b < 256; ++b)
    face.Residual[b] =
        (face.Metrics.Advance[b] - common.first) - (program->Width[b] - common.second) * em / 1000;
  return face;
}

FontMetrics PdfDevice::Metrics(const FontSpec& font) { return FaceFor(font).Metrics; }

void PdfDevice::TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
                        std::string_view bytes) {
  if (!Doc) throw EPrinter("No document is being printed");
  if (bytes.empty()) return;
  const Face& face = FaceFor(font);
  Document& doc = *Doc;
  PdfText& out = doc.Content;
  if (&face != doc.Current) {
    auto [used, added] = doc.Fonts.try_emplace(face.Program.get(), Document::UsedFont{0, 0});
    if (added) used->second = {doc.Writer.Reserve(), int(doc.Fonts.size())};
    out << "/F" << used->second.Number << ' ' << face.Em << " Tf " << face.CharSpacing << " Tc\n";
    doc.Current = &face;
  }
  // One run, one string: the font's widths and the character spacing add up to our advances,
  // so the viewer's pen lands each glyph exactly where the caller's measuring put it.
  const int64_t baseline = int64_t(y) + metrics.Ascent;
  out << int64_t(x) - doc.LineX << ' ' << doc.LineY - baseline << " Td<";
  doc.LineX = x;
  doc.LineY = baseline;
  int64_t pen = x;
  bool asMeasured = true;
  for (const char c : bytes) {
    const auto b = uint8_t(c);
    pen += metrics.Advance[b];
    asMeasured =
        asMeasured && metrics.Advance[b] == face.Metrics.Advance[b] && face.Residual[b] == 0;
  }
  if (asMeasured) {
    for (const char c : bytes) out.Bytes.append(face.GlyphHex[uint8_t(c)].data(), 4);
    out << ">Tj\n";
  } else {
    // Metrics other than this face's, or a glyph the spacing does not cover: each difference
    // becomes a shift after its glyph.
    out.Bytes.back() = '[';
    out << '<';
    for (const char c : bytes) {
      const auto b = uint8_t(c);
      out.Bytes.append(face.GlyphHex[b].data(), 4);
      const double extra = (metrics.Advance[b] - face.Metrics.Advance[b]) + face.Residual[b];
      if (extra != 0) out << '>' << -extra * 1000 / face.Em << '<';
    }
    out << ">]TJ\n";
  }
  if (font.Style.Contains(fsUnderline))
    doc.Underlines << int64_t(x) << ' ' << double(baseline) + face.UnderlinePosition << ' '
                   << pen - x << ' ' << double(face.LineThickness) << " re f\n";
}
