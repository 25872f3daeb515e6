// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/PdfDevice.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <signal.h>
#include <utility>
#include <vector>

#include "devices/OutputFile.h"
#include "pdf/PdfFont.h"
#include "pdf/PdfPageText.h"
#include "pdf/PdfWriter.h"
#include "pdf/TrueTypeFont.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/ReportCharacters.h"

namespace {

// Page content is mostly short words and positions: the fastest level already shrinks it
// several times, higher ones cost far more time than they save in bytes. The font programs,
// compressed with the same tables, come out a few per cent larger than at the default level,
// for a fraction of the time and memory.
constexpr int ContentLevel = 1;

// Points to device units, each value rounded on its own as Qt's page layout rounds them (margins
// to whole points first), so a page measures the same whether it came from a print dialog or not.
int32_t Pixels(double points) {
  return int32_t(std::lround(std::round(points) * PdfDevice::Resolution / 72.0));
}

// Point size to em height in device units, rounded as the original platform's MulDiv did.
int EmHeight(int points) {
  const int64_t scaled = int64_t(points) * PdfDevice::Resolution;
  const int64_t em = scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72;
  return int(std::max<int64_t>(1, std::llabs(em)));
}

int32_t Whole(double v) { return int32_t(std::lround(v)); }

// Every table of a report is laid out on "Courier New"'s grid: its characters 35, 50 and 60 device
// units wide at 7, 10 and 12 point. A face that keeps it (Liberation Mono, DejaVu Sans Mono) is
// as good as the original; any other would break every table, so nothing prints. The verdict is
// kept per face, as the faces themselves are.
void RequireReportGrid(const TrueTypeFont& font) {
  static std::map<const TrueTypeFont*, std::string> refusals;
  auto [verdict, fresh] = refusals.try_emplace(&font);
  if (fresh) {
    constexpr std::pair<int, int32_t> Grid[] = {{7, 35}, {10, 50}, {12, 60}};
    bool monospaced = true, onGrid = true;
    std::string found;
    for (const auto& [points, cell] : Grid) {
      const TrueTypeFont::Scaled scaled = font.At(EmHeight(points));
      const int32_t blank = Whole(scaled.Advance[' ']);
      for (int b = 0x21; b < 0x7F; ++b)
        if (font.Glyphs()[b] != 0 && Whole(scaled.Advance[b]) != blank) monospaced = false;
      onGrid &= blank == cell;
      found += (found.empty() ? "" : points == 12 ? " and " : ", ") + std::to_string(blank);
    }
    const std::string face = "\"" + std::string(ReportFaceName) + "\" is the font " +
                             font.FaceName() + " (" + font.FilePath() + ") here, ";
    const std::string remedy =
        ", so the columns of a report's tables would not line up. Install the package "
        "fonts-liberation2, which provides the right one, Liberation Mono.";
    if (!monospaced)
      verdict->second = face + "which is not monospaced" + remedy;
    else if (!onGrid)
      verdict->second = face + "whose characters are " + found +
                        " device units wide at 7, 10 and 12 point instead of 35, 50 and 60" +
                        remedy;
  }
  if (!verdict->second.empty()) throw EPrinter(verdict->second);
}

// The most blanks between two words that still join them into one run: beyond this, the blanks'
// glyphs take more bytes than a move.
constexpr int64_t MaxJoinedBlanks = 4;

// Deflates page content on a second thread while the pages after it are laid out. Pages go to
// it in batches: waking a thread costs tens of microseconds, as much as deflating a small page,
// so a handoff per page would eat what the thread saves. A document smaller than one batch, or
// any document when no thread can start, is deflated on the calling thread. Each page's stream
// is deflated whole and written under the id its page reserved, batch by batch in page order, so
// the same drawing still gives the same file.
class ContentDeflater {
 public:
  // Enough content that a handoff costs a few per cent of deflating it, little enough that the
  // last batch, deflated while the thread finishes the one before, adds no wait worth the name.
  static constexpr size_t BatchBytes = 256 * 1024;

  ContentDeflater() = default;
  ContentDeflater(const ContentDeflater&) = delete;
  ContentDeflater& operator=(const ContentDeflater&) = delete;
  ~ContentDeflater() {
    {
      const std::lock_guard lock(Lock);
      Stopping = true;
    }
    Changed.notify_all();
    if (Worker.joinable()) Worker.join();
  }

  // The compressor itself, for the document's other streams once every page is written: the
  // worker then waits, and one compressor's tables serve the whole document.
  PdfDeflater& Resting() { return Deflater; }

  void Add(int id, std::string bytes, PdfWriter& out) {
    FillingBytes += bytes.size();
    Filling.push_back({id, std::move(bytes)});
    if (FillingBytes < BatchBytes) return;
    if (!NoThread && !Worker.joinable()) {
      // Signals are the calling thread's to take: a write it is blocked in must be the call
      // they interrupt. The worker is born with them blocked.
      sigset_t all, before;
      sigfillset(&all);
      ::pthread_sigmask(SIG_BLOCK, &all, &before);
      try {
        Worker = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        NoThread = true;
      }
      ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (NoThread) {
      DeflateInPlace(Filling);
      Write(Filling, out);
    } else {
      WriteHanded(out);
      {
        const std::lock_guard lock(Lock);
        Handed = std::move(Filling);
        State = Queued;
      }
      Changed.notify_all();
    }
    Filling.clear();
    FillingBytes = 0;
  }

  // Every page given is written; a failure to deflate one is thrown here.
  void Finish(PdfWriter& out) {
    // The last batch is deflated here while the thread finishes the one before it.
    DeflateInPlace(Filling);
    WriteHanded(out);
    Write(Filling, out);
    Filling.clear();
    FillingBytes = 0;
  }

 private:
  struct Page {
    int Id;
    std::string Bytes;  // the content, then deflated
  };

  void DeflateInPlace(std::vector<Page>& pages) {
    for (Page& page : pages) page.Bytes = Deflater.Deflate(page.Bytes);
  }

  static void Write(const std::vector<Page>& pages, PdfWriter& out) {
    for (const Page& page : pages) out.DeflatedStreamObject(page.Id, {}, page.Bytes);
  }

  // Waits for the batch handed to the worker, if any, and writes it.
  void WriteHanded(PdfWriter& out) {
    std::vector<Page> done;
    {
      std::unique_lock lock(Lock);
      if (State == Idle) return;
      Changed.wait(lock, [this] { return State == Done; });
      State = Idle;
      if (Failure) std::rethrow_exception(std::exchange(Failure, nullptr));
      done = std::move(Handed);
    }
    Write(done, out);
  }

  // Nothing may leave the thread: a failure, running out of memory included, goes back with the
  // batch and is thrown on the calling thread.
  void Run() noexcept {
    // The worker's own tables: the calling thread deflates the last batch at the same time.
    std::optional<PdfDeflater> deflater;
    std::exception_ptr noTables;
    try {
      deflater.emplace(ContentLevel);
    } catch (...) {
      noTables = std::current_exception();
    }
    std::unique_lock lock(Lock);
    for (;;) {
      Changed.wait(lock, [this] { return Stopping || State == Queued; });
      if (Stopping) return;
      std::vector<Page> pages = std::move(Handed);
      lock.unlock();
      std::exception_ptr failure = noTables;
      if (deflater) {
        try {
          for (Page& page : pages) page.Bytes = deflater->Deflate(page.Bytes);
        } catch (...) {
          failure = std::current_exception();
        }
      }
      lock.lock();
      Handed = std::move(pages);
      Failure = failure;
      State = Done;
      Changed.notify_all();
    }
  }

  PdfDeflater Deflater{ContentLevel};
  bool NoThread = false;
  std::vector<Page> Filling;
  size_t FillingBytes = 0;
  // Shared with the worker, under Lock.
  std::mutex Lock;
  std::condition_variable Changed;
  enum { Idle, Queued, Done } State = Idle;
  bool Stopping = false;
  std::vector<Page> Handed;
  std::exception_ptr Failure;
  std::thread Worker;  // last, so it stops before what it uses goes
};

}  // namespace

struct PdfDevice::UsedFont {
  int Id;
  int Number;  // the /F<n> resource name
  PdfFont Objects;
};

struct PdfDevice::Document {
  explicit Document(const QString& target)
      : File(std::make_unique<OutputFile>(target)), Writer(std::make_unique<PdfWriter>(*File)) {}
  explicit Document(QIODevice& sink) : Writer(std::make_unique<PdfWriter>(sink)) {}
  std::unique_ptr<OutputFile> File;  // none when the document goes into a sink
  std::unique_ptr<PdfWriter> Writer;
  std::string Title;
  int Catalog = 0, Pages = 0, Resources = 0, Info = 0;
  std::vector<int> PageIds;
  // By face; numbered in the order the pages first use them.
  std::map<const TrueTypeFont*, UsedFont> Fonts;
  PdfPageText Content;
  const Face* Current = nullptr;  // the font Content last selected
  // Where the run Content showed last ends, in Current, if Content may still continue it.
  int64_t RunEndX = 0, RunBaseline = 0;
  // The entry of Fonts that the last run used.
  const TrueTypeFont* LastUsedFace = nullptr;
  UsedFont* LastUsed = nullptr;
  ContentDeflater Deflater;
};

PdfDevice::PdfDevice(QString fileName, const PaperLayout& paper)
    : Target(std::move(fileName)), Layout(paper) {}

PdfDevice::~PdfDevice() { CloseDocument(); }

void PdfDevice::SetFileName(QString fileName) {
  if (Doc) throw EPrinter("Cannot change the output file while a document is being printed");
  Target = std::move(fileName);
}

void PdfDevice::SetSink(QIODevice* sink) {
  if (Doc) throw EPrinter("Cannot change the output while a document is being printed");
  Sink = sink;
}

int32_t PdfDevice::PageWidth() const {
  return Pixels(Layout.Paper.width()) - Pixels(Layout.Inset.left()) - Pixels(Layout.Inset.right());
}

int32_t PdfDevice::PageHeight() const {
  return Pixels(Layout.Paper.height()) - Pixels(Layout.Inset.top()) - Pixels(Layout.Inset.bottom());
}

void PdfDevice::SaveDocument(const QString& fileName, const QByteArray& pdf,
                             const std::vector<KeptFile>& keep) {
  OutputFile::Check(fileName, keep);
  OutputFile file(fileName);
  if (!file.Begin()) CannotWrite(fileName, &file, file.errorString());
  // Commit fails for a write that failed, and the target is then left as it was.
  file.write(pdf);
  if (!file.Commit()) CannotWrite(fileName, &file, file.errorString());
}

void PdfDevice::CannotWrite(const QString& reason) const {
  // A signal cut a blocked write short: the job is dropped, not failed.
  if (CancelRequested()) throw EAbort();
  if (Doc && !Doc->File) throw EPrinter(reason.toStdString());
  CannotWrite(Target, Doc ? Doc->File.get() : nullptr, reason);
}

void PdfDevice::CannotWrite(const QString& target, const OutputFile* file, const QString& reason) {
  const int error = file ? file->ErrorNumber() : 0;
  const QString where = file ? file->ShownName() : target;
  if (error == ENOSPC || error == EDQUOT)
    throw EPrinter(QStringLiteral("No space left on the disk for %1.").arg(where).toStdString());
  if (error == EFBIG)
    throw EPrinter(QStringLiteral("The file %1 would be larger than this shell's file size limit.")
                       .arg(where)
                       .toStdString());
  const QString to = target == QLatin1String("-") ? QStringLiteral("to ") + where : where;
  throw EPrinter(("Cannot write the PDF file " + to +
                  (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason))
                     .toStdString());
}

QString PdfDevice::FullTitle(const std::string& title) const {
  const QString full = Cp1252ToQString(title);
  return Name.empty() ? full : full + QStringLiteral(" - ") + QString::fromUtf8(Name);
}

void PdfDevice::BeginDoc(const std::string& title) {
  if (Doc) throw EPrinter("A document is already being printed");
  if (Sink) {
    Doc = std::make_unique<Document>(*Sink);
  } else {
    Doc = std::make_unique<Document>(Target);
    Doc->File->WatchCancel(WatchedCancel());
    try {
      if (!Doc->File->Begin()) CannotWrite(Doc->File->errorString());
    } catch (...) {
      Doc.reset();
      throw;
    }
  }
  Document* doc = Doc.get();
  doc->Title = title;
  PdfWriter& out = *doc->Writer;
  doc->Catalog = out.Reserve();
  doc->Pages = out.Reserve();
  doc->Resources = out.Reserve();
  doc->Info = out.Reserve();
  BeginPage();
}

void PdfDevice::BeginPage() {
  Doc->Current = nullptr;
  Doc->Content.Begin(Layout.Inset.left(), Layout.Paper.height() - Layout.Inset.top());
}

void PdfDevice::EndPage(bool last) {
  Document& doc = *Doc;
  PdfWriter& out = *doc.Writer;
  const int content = out.Reserve(), page = out.Reserve();
  out.BeginObject(page) << "<</Type/Page/Parent " << doc.Pages << " 0 R/MediaBox[0 0 "
                        << Layout.Paper.width() << ' ' << Layout.Paper.height() << "]/Resources "
                        << doc.Resources << " 0 R/Contents " << content << " 0 R>>";
  out.EndObject();
  doc.PageIds.push_back(page);
  doc.Deflater.Add(content, doc.Content.End(), out);
  if (last) doc.Deflater.Finish(out);
  if (!out.Error().isEmpty()) CannotWrite(out.Error());
}

void PdfDevice::NewPage() {
  if (!Doc) throw EPrinter("No document is being printed");
  EndPage(false);
  BeginPage();
}

void PdfDevice::EndDoc() {
  if (!Doc) throw EPrinter("No document is being printed");
  try {
    EndPage(true);
    Document& doc = *Doc;
    PdfWriter& out = *doc.Writer;

    std::vector<const UsedFont*> fonts;
    for (const auto& [face, used] : doc.Fonts) fonts.push_back(&used);
    std::sort(fonts.begin(), fonts.end(),
              [](const auto* a, const auto* b) { return a->Number < b->Number; });
    for (const UsedFont* used : fonts) used->Objects.Write(out, used->Id, doc.Deflater.Resting());

    PdfText& resources = out.BeginObject(doc.Resources);
    resources << "<</ProcSet[/PDF/Text]/Font<<";
    for (const UsedFont* used : fonts)
      resources << "/F" << used->Number << ' ' << used->Id << " 0 R";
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
    info.AppendTextString(FullTitle(doc.Title));
    info << "/Creator(zazovuvivi)/Producer(zazovuvivi)>>";
    out.EndObject();

    const bool written = out.Finish(doc.Catalog, doc.Info);
    if (!written) CannotWrite(out.Error());
    // A cancel that came while the last pages were written still drops the document.
    if (CancelRequested()) throw EAbort();
    // Commit fails for any write that failed earlier, so a half-written PDF never takes the
    // target's name.
    if (doc.File && !doc.File->Commit()) CannotWrite(doc.File->errorString());
    Doc.reset();
  } catch (...) {
    CloseDocument();
    throw;
  }
}

void PdfDevice::AbortDoc() noexcept { CloseDocument(); }

void PdfDevice::CloseDocument() noexcept {
  if (Doc && Doc->File) Doc->File->Discard();
  Doc.reset();
}

const PdfDevice::Face& PdfDevice::FaceFor(const FontSpec& font) {
  const bool bold = font.Style.Contains(fsBold);
  // Runs come in long stretches of one face.
  if (LastFace && LastSize == font.Size && LastBold == bold && SameFontName(LastName, font.Name))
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
  Face face;
  face.Font = TrueTypeFont::Find(name, bold);
  if (SameFontName(name, ReportFaceName)) RequireReportGrid(*face.Font);
  face.Em = EmHeight(size);
  const TrueTypeFont::Scaled scaled = face.Font->At(face.Em);
  for (int b = 0; b < 256; ++b) face.Metrics.Advance[b] = Whole(scaled.Advance[b]);
  face.Metrics.Ascent = Whole(scaled.Ascent);
  face.Metrics.Height = face.Metrics.Ascent + Whole(scaled.Descent);
  face.Metrics.AveCharWidth = Whole(scaled.AveCharWidth);
  if (face.Metrics.AveCharWidth <= 0) face.Metrics.AveCharWidth = face.Metrics.Advance['x'];
  face.UnderlinePosition = scaled.UnderlinePosition;
  face.LineThickness = scaled.LineThickness;

  // The spacing that suits most printable characters, the lowest byte deciding a tie.
  const auto& width = face.Font->Widths();
  const int em = face.Em;
  std::map<std::pair<int32_t, double>, int> counts;
  std::pair<int32_t, double> common{face.Metrics.Advance[' '], width[' ']};
  int best = 0;
  for (int b = 0x20; b < 0x7F; ++b) {
    const std::pair<int32_t, double> pair{face.Metrics.Advance[b], width[b]};
    if (const int n = ++counts[pair]; n > best) best = n, common = pair;
  }
  face.CharSpacing = common.first - common.second * em / 1000;
  // Written as a difference of differences, so a glyph like the common one gets exactly 0.
  for (int b = 0; b < 256; ++b)
    face.Residual[b] =
        (face.Metrics.Advance[b] - common.first) - (width[b] - common.second) * em / 1000;
  for (int b = 0; b < 256; ++b) face.Spaced[b] = face.Residual[b] == 0;
  face.Codes = GlyphCodes(face.Font->Glyphs());
  face.BlankJoins =
      face.Spaced[' '] && face.Font->Glyphs()[' '] != 0 && face.Metrics.Advance[' '] > 0;
  return face;
}

FontMetrics PdfDevice::Metrics(const FontSpec& font) { return FaceFor(font).Metrics; }

PdfDevice::UsedFont& PdfDevice::UsedFor(const std::shared_ptr<const TrueTypeFont>& face) {
  Document& doc = *Doc;
  // Runs come in long stretches of one face: the map is searched only when it changes.
  if (doc.LastUsedFace != face.get()) {
    auto found = doc.Fonts.find(face.get());
    if (found == doc.Fonts.end()) {
      const int id = doc.Writer->Reserve(), number = int(doc.Fonts.size()) + 1;
      found = doc.Fonts.emplace(face.get(), UsedFont{id, number, PdfFont(face)}).first;
    }
    doc.LastUsed = &found->second;
    doc.LastUsedFace = face.get();
  }
  return *doc.LastUsed;
}

const PdfDevice::Drawing& PdfDevice::DrawingFor(const std::shared_ptr<const TrueTypeFont>& face,
                                                char32_t c, bool bold) {
  if (face.get() != LastDrawnFace) {
    LastDrawnFace = face.get();
    LastDrawnNumber = FaceNumbers.try_emplace(face.get(), FaceNumbers.size()).first->second;
  }
  const uint64_t number = LastDrawnNumber;
  auto [at, fresh] = Drawings.try_emplace(number << 32 | c);
  if (!fresh) return at->second;
  Drawing& drawing = at->second;
  if (const uint16_t glyph = face->GlyphFor(c)) {
    drawing = {face, glyph};
  } else if (auto fallback = TrueTypeFont::Fallback(c, bold)) {
    drawing = {fallback, fallback->GlyphFor(c)};
  } else {
    drawing = {face, face->Glyphs()['?'], true};
  }
  drawing.Cells = CellsOf(c);
  drawing.Width = drawing.Font->GlyphWidth(drawing.Glyph);
  return drawing;
}

bool PdfDevice::HasGlyph(char32_t c) {
  const Face& face = FaceFor(FontSpec{ReportFaceName, 10, {}});
  return face.Font->GlyphFor(c) != 0 || TrueTypeFont::Fallback(c, false) != nullptr;
}

void PdfDevice::ShowCarried(const Face& face, const FontMetrics& metrics, int32_t x,
                            int64_t baseline, std::string_view bytes, bool bold) {
  Document& doc = *Doc;
  const int32_t cell = metrics.Advance[' '];
  std::vector<Placed>& placed = PlacedGlyphs;
  placed.clear();
  std::vector<std::shared_ptr<const TrueTypeFont>> fonts;
  int64_t pen = x;
  for (size_t at = 0; at < bytes.size();) {
    const ReportCharacter c = CharacterAt(bytes, at);
    if (!c.Carried) {
      const auto b = uint8_t(bytes[at]);
      UsedFor(face.Font).Objects.Show(b);
      const uint16_t glyph = face.Font->Glyphs()[b];
      placed.push_back({face.Font.get(), glyph, double(pen), face.Font->Widths()[b]});
      // A mark standing for itself takes one cell, as measuring gave it.
      pen += b == uint8_t(CharacterMark) ? cell : metrics.Advance[b];
    } else {
      const Drawing& drawing = DrawingFor(face.Font, c.Code, bold);
      const int cells = drawing.Cells;
      const double width = drawing.Width;
      // A fallback glyph advances by its cells in the document's widths, so a reader finds the
      // characters of a word side by side, as the report face's are.
      double advance = width;
      if (drawing.Missing) {
        advance = face.Font->Widths()['?'];
        UsedFor(face.Font).Objects.Show(uint8_t('?'));
      } else {
        if (drawing.Font != face.Font) advance = cells * face.Font->Widths()[' '];
        UsedFor(drawing.Font).Objects.Show(drawing.Glyph, c.Code, advance);
      }
      // A combining mark with an advance of its own is drawn over the cell before it, as the face
      // made it for; one without, which a face places by tables we do not read, centred on it.
      double drawnAt = double(pen);
      if (cells == 0)
        drawnAt = width > 0 ? double(pen - cell)
                            : double(pen) - cell / 2.0 -
                                  drawing.Font->GlyphMiddle(drawing.Glyph) * face.Em / 1000;
      // On a whole device unit, as every run starts.
      drawnAt = std::round(drawnAt);
      placed.push_back({drawing.Font.get(), drawing.Glyph, drawnAt, advance});
      if (drawing.Font != face.Font &&
          std::find(fonts.begin(), fonts.end(), drawing.Font) == fonts.end())
        fonts.push_back(drawing.Font);
      pen += int64_t(cells) * cell;
    }
    at += c.Length;
  }
  // One show operator for each stretch of one face, every glyph shifted onto its place.
  for (size_t first = 0; first < placed.size();) {
    size_t end = first + 1;
    while (end < placed.size() && placed[end].Font == placed[first].Font) ++end;
    const bool main = placed[first].Font == face.Font.get();
    if (main) {
      if (&face != doc.Current) {
        doc.Content.SelectFont(UsedFor(face.Font).Number, face.Em, face.CharSpacing);
        doc.Current = &face;
      }
    } else {
      const auto font = std::find_if(fonts.begin(), fonts.end(),
                                     [&](const auto& f) { return f.get() == placed[first].Font; });
      doc.Content.SelectFont(UsedFor(*font).Number, face.Em, face.CharSpacing);
      doc.Current = nullptr;
    }
    Glyphs.clear();
    Shifts.clear();
    for (size_t i = first; i < end; ++i) {
      Glyphs.push_back(placed[i].Glyph);
      double shift = 0;
      if (i + 1 < end) {
        const double natural = placed[i].Advance * face.Em / 1000 + face.CharSpacing;
        shift = (placed[i].X + natural - placed[i + 1].X) * 1000 / face.Em;
      }
      Shifts.push_back(shift);
    }
    doc.Content.Show(int64_t(placed[first].X), baseline, Glyphs, Shifts);
    first = end;
  }
}

void PdfDevice::TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
                        std::string_view bytes) {
  if (!Doc) throw EPrinter("No document is being printed");
  if (bytes.empty()) return;
  const Face& face = FaceFor(font);
  Document& doc = *Doc;
  PdfFont& used =
      (doc.LastUsedFace == face.Font.get() ? *doc.LastUsed : UsedFor(face.Font)).Objects;
  if (&face != doc.Current) {
    doc.Content.SelectFont(doc.LastUsed->Number, face.Em, face.CharSpacing);
    doc.Current = &face;
  }

  // One run, one string: the font's widths and the character spacing add up to our advances,
  // so the viewer's pen lands each glyph exactly where the caller's measuring put it.
  bool asMeasured = true;
  int64_t extent = 0;
  for (const char c : bytes) {
    const auto b = uint8_t(c);
    if (c == CharacterMark) [[unlikely]] {
      const int64_t baseline = int64_t(y) + metrics.Ascent;
      ShowCarried(face, metrics, x, baseline, bytes, font.Style.Contains(fsBold));
      if (font.Style.Contains(fsUnderline))
        doc.Content.Underline(x, double(baseline) + face.UnderlinePosition,
                              TextExtent(metrics, bytes), face.LineThickness);
      return;
    }
    // Without branches: nearly every byte is as measured.
    asMeasured &= (metrics.Advance[b] == face.Metrics.Advance[b]) & face.Spaced[b];
    extent += metrics.Advance[b];
    used.Show(b);
  }
  const int64_t baseline = int64_t(y) + metrics.Ascent;
  if (asMeasured) {
    // A word a few blanks after the last run on its line continues it: the blanks' glyphs put
    // the viewer's pen where a move would have, in half the bytes.
    const int64_t blank = face.Metrics.Advance[' '];
    const int64_t gap = x - doc.RunEndX;
    if (face.BlankJoins && baseline == doc.RunBaseline && gap >= 0 &&
        gap <= MaxJoinedBlanks * blank && gap % blank == 0 && doc.Content.Continues()) {
      const int blanks = int(gap / blank);
      if (blanks > 0) used.Show(uint8_t(' '));
      doc.Content.Continue(face.Codes, blanks, bytes);
    } else {
      doc.Content.Show(x, baseline, face.Codes, bytes);
    }
    doc.RunEndX = x + extent;
    doc.RunBaseline = baseline;
  } else {
    // Metrics other than this face's, or a glyph the spacing does not cover: each difference
    // becomes a shift after its glyph.
    const auto& glyphOf = face.Font->Glyphs();
    Glyphs.resize(bytes.size());
    Shifts.clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto b = uint8_t(bytes[i]);
      Glyphs[i] = glyphOf[b];
      const double extra = (metrics.Advance[b] - face.Metrics.Advance[b]) + face.Residual[b];
      Shifts.push_back(extra != 0 ? -extra * 1000 / face.Em : 0);
    }
    doc.Content.Show(x, baseline, Glyphs, Shifts);
  }
  if (font.Style.Contains(fsUnderline))
    doc.Content.Underline(x, double(baseline) + face.UnderlinePosition, extent, face.LineThickness);
}
