// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/PreviewDocument.h"

#include <poppler-qt6.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>

#include "devices/DescriptorOutput.h"
#include "engine/PrintSession.h"
#include "platform/Errors.h"

namespace {

// A file in the folder that no name leads to, gone with its last descriptor.
int OpenUnnamed(const QByteArray& folder) {
  int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without O_TMPFILE: a named file, unlinked at once.
    QByteArray pattern = folder + "/zazovuvivi-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.constData());
  }
  return fd;
}

PreviewDocument::UnnamedFile Unnamed(const QString& folder) {
  PreviewDocument::UnnamedFile file(OpenUnnamed(QFile::encodeName(folder)));
  if (file.Fd < 0)
    throw EPrinter("Cannot create a temporary file for the preview in " + folder.toStdString() +
                   ": " + std::strerror(errno));
  return file;
}

// The whole document on the PDF device, and the same calls on a device of its own for each
// PreviewDocument::PagesPerPart pages, each into a file of the parts.
class PartedPdf : public PrintDevice {
 public:
  PartedPdf(QIODevice& whole, const PaperLayout& paper, QString folder,
            std::vector<PreviewDocument::UnnamedFile>& parts)
      : Whole(QString(), paper), Paper(paper), Folder(std::move(folder)), Parts(parts) {
    Whole.SetSink(&whole);
  }

  int Pages() const { return Count; }

  int32_t PageWidth() const override { return Whole.PageWidth(); }
  int32_t PageHeight() const override { return Whole.PageHeight(); }
  void NameDocument(const std::string& name) override {
    Name = name;
    Whole.NameDocument(name);
  }
  void BeginDoc(const std::string& title) override {
    Whole.BeginDoc(title);
    Title = title;
    Count = 1;
    StartPart();
  }
  void NewPage() override {
    Whole.NewPage();
    if (Count++ % PreviewDocument::PagesPerPart == 0) {
      EndPart();
      StartPart();
    } else {
      Part->NewPage();
    }
  }
  bool PageSent() const override { return Whole.PageSent(); }
  void EndDoc() override {
    Whole.EndDoc();
    EndPart();
  }
  void AbortDoc() noexcept override {
    Whole.AbortDoc();
    if (Part) Part->AbortDoc();
  }
  FontMetrics Metrics(const FontSpec& font) override { return Whole.Metrics(font); }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    Whole.TextOut(font, metrics, x, y, bytes);
    Part->TextOut(font, metrics, x, y, bytes);
  }
  void WatchCancel(const std::atomic<bool>* flag) override {
    PrintDevice::WatchCancel(flag);
    Whole.WatchCancel(flag);
  }

 private:
  void StartPart() {
    Parts.push_back(Unnamed(Folder));
    Output = std::make_unique<DescriptorOutput>(Parts.back().Fd,
                                                QStringLiteral("the preview in ") + Folder);
    if (!Output->Begin()) throw EPrinter(Output->errorString().toStdString());
    Part = std::make_unique<PdfDevice>(QString(), Paper);
    Part->SetSink(Output.get());
    Part->NameDocument(Name);
    Part->BeginDoc(Title);
  }
  void EndPart() {
    Part->EndDoc();
    Part.reset();
    Output.reset();
  }

  PdfDevice Whole;
  PaperLayout Paper;
  QString Folder;
  std::vector<PreviewDocument::UnnamedFile>& Parts;
  std::unique_ptr<DescriptorOutput> Output;
  std::unique_ptr<PdfDevice> Part;
  std::string Name;
  std::string Title;
  int Count = 0;
};

// Hears the run for the markup check, passing on all it hears, and notes for each finding the
// page and the rectangle of the run it is about: the run drawn at its place in the report, or
// the first after it. Only the last runs are kept, so a long report costs no more than a short
// one; a finding about a place further back (underline left on) takes the run drawn first after
// the switch.
class FindingPlaces : public TReportObserver, public CustomPrinters::EngineObserver {
 public:
  FindingPlaces(TMarkupCheck& check, const PaperLayout& paper) : Check(check), Paper(paper) {}

  void MarkerFound(int lineNumber, std::string_view line, size_t at) override {
    Check.MarkerFound(lineNumber, line, at);
    Settle();
  }
  void NoMarkerLine() override {
    Check.NoMarkerLine();
    Settle();
  }
  void LineRead(std::string_view line) override {
    Check.LineRead(line);
    Settle();
  }
  void TextBeforeCommand(std::string_view text, std::string_view fromOpen) override {
    Check.TextBeforeCommand(text, fromOpen);
    Settle();
  }
  void CommandJoined(std::string_view joined, size_t heldSize) override {
    Check.CommandJoined(joined, heldSize);
    Settle();
  }
  void CommandHeld(std::string_view held) override {
    Check.CommandHeld(held);
    Settle();
  }
  void CommandChosen(const CommandChoice& choice) override {
    Check.CommandChosen(choice);
    Settle();
  }
  void PrintingStarted() override {
    Check.PrintingStarted();
    Settle();
  }
  void FieldRead(std::string_view segment, std::string_view field, int32_t value,
                 const NumberReading& reading) override {
    Check.FieldRead(segment, field, value, reading);
    Settle();
  }
  void TabStopsDropped(std::string_view segment, size_t listed) override {
    Check.TabStopsDropped(segment, listed);
    Settle();
  }
  void ReportEnded(bool commandHeld) override {
    EmptyPage = Page;
    Check.ReportEnded(commandHeld);
    Settle();
  }

  void RunDrawn(const Run& run) override {
    Check.RunDrawn(run);
    if (!run.Blank) Remember(run);
    Settle();
  }
  void RunCut(const char* word, int32_t count, int32_t at, bool fitsALine) override {
    Check.RunCut(word, count, at, fitsALine);
    Settle();
  }
  void TabStopAdded(int32_t number, int32_t column, int32_t x, int32_t printableWidth,
                    int32_t leftMargin, int32_t columnWidth) override {
    Check.TabStopAdded(number, column, x, printableWidth, leftMargin, columnWidth);
    Settle();
  }
  void TabStopTaken(const TabMove& move) override {
    Check.TabStopTaken(move);
    Settle();
  }
  void LineAdvanced(const char* cause, int32_t advance, int32_t tallest,
                    double layoutScale) override {
    Check.LineAdvanced(cause, advance, tallest, layoutScale);
    Settle();
  }
  void PageStarted(const char* cause, int32_t number) override {
    // A page left empty is the one before.
    EmptyPage = number - 2;
    Check.PageStarted(cause, number);
    Settle();
    Page = number - 1;
  }
  void FontChanged(int32_t size, TFontStyles style, bool underlineActive) override {
    Check.FontChanged(size, style, underlineActive);
    if (underlineActive && !Underline) AnchorNext = true;
    Underline = underlineActive;
    FontSize = size;
    Settle();
  }
  void BoxDrawingChanged(bool on) override {
    Check.BoxDrawingChanged(on);
    if (on && !Box) AnchorNext = true;
    Box = on;
    Settle();
  }

  // Every finding with its place; those still waiting for a run take the last one drawn.
  std::vector<PlacedFinding> Placed() {
    Settle();
    for (const size_t index : Waiting)
      if (!Recent.empty()) PlaceAt(Found[index], Recent.back());
    Waiting.clear();
    return std::move(Found);
  }

 private:
  // Report places compare line first.
  using Place = std::pair<int, int>;
  struct DrawnRun {
    Place From;
    Place To;  // just after its last character
    int Page = 0;
    QRectF Rect;
  };
  static constexpr size_t RecentRuns = 256;
  static constexpr size_t Anchors = 4;

  // Device units to points from the page's top left.
  QPointF Points(double x, double y) const {
    constexpr double scale = 72.0 / PdfDevice::Resolution;
    return {Paper.Inset.left() + x * scale, Paper.Inset.top() + y * scale};
  }

  void Remember(const Run& run) {
    const TMarkupCheck::Place at = Check.PlaceOf(run.Text);
    // The face's ascent and descent, as fractions of the em, are near enough for a mark.
    const double em = FontSize * double(PdfDevice::Resolution) / 72.0;
    const double baseline = double(run.PenY) + run.Depth;
    DrawnRun drawn{
        {at.Line, at.Column},
        {at.Line, at.Column + run.Count},
        Page,
        QRectF(Points(run.X, baseline - 0.85 * em), Points(run.EndX, baseline + 0.3 * em))};
    if (AnchorNext) {
      AnchorNext = false;
      Anchored.push_back(drawn);
      if (Anchored.size() > Anchors) Anchored.pop_front();
    }
    Recent.push_back(drawn);
    if (Recent.size() > RecentRuns) Recent.pop_front();
    // Findings about a place before this run's end, waiting for a run, are about this one.
    std::erase_if(Waiting, [&](size_t index) {
      if (Before(Found[index].Finding, drawn.To)) {
        PlaceAt(Found[index], drawn);
        return true;
      }
      return false;
    });
  }

  static bool Before(const MarkupFinding& finding, Place to) {
    return Place{finding.Line, finding.Column} < to;
  }

  void PlaceAt(PlacedFinding& placed, const DrawnRun& run) const {
    placed.Page = run.Page;
    placed.Place = run.Rect;
  }

  void Settle() {
    const std::vector<MarkupFinding>& all = Check.Findings();
    for (; Seen < all.size(); ++Seen) {
      PlacedFinding placed{all[Seen], -1, {}};
      bool waits = false;
      if (placed.Finding.Name == "empty-page") {
        // Nothing is drawn on it: the page's printable area is the place.
        placed.Page = std::max(0, EmptyPage);
        placed.Place = QRectF(Points(0, 0), QPointF(Paper.Paper.width() - Paper.Inset.right(),
                                                    Paper.Paper.height() - Paper.Inset.bottom()));
      } else if (placed.Finding.Line > 0) {
        const DrawnRun* run = nullptr;
        for (const std::deque<DrawnRun>* runs : {&Anchored, &Recent})
          for (const DrawnRun& r : *runs)
            if (!run && Before(placed.Finding, r.To)) run = &r;
        if (run)
          PlaceAt(placed, *run);
        else
          waits = true;
      }
      Found.push_back(std::move(placed));
      if (waits) Waiting.push_back(Found.size() - 1);
    }
  }

  TMarkupCheck& Check;
  PaperLayout Paper;
  std::vector<PlacedFinding> Found;
  size_t Seen = 0;
  std::vector<size_t> Waiting;
  std::deque<DrawnRun> Recent;
  std::deque<DrawnRun> Anchored;
  bool AnchorNext = false;
  bool Underline = false;
  bool Box = false;
  int FontSize = 10;
  int Page = 0;
  int EmptyPage = 0;
};

}  // namespace

PreviewDocument::UnnamedFile::~UnnamedFile() {
  if (Fd >= 0) ::close(Fd);
}

PreviewDocument::UnnamedFile& PreviewDocument::UnnamedFile::operator=(
    UnnamedFile&& other) noexcept {
  std::swap(Fd, other.Fd);
  return *this;
}

PreviewDocument::PreviewDocument() = default;
PreviewDocument::~PreviewDocument() { Open.clear(); }

RunResult PreviewDocument::Lay(const QString& fileName, const PaperLayout& paper,
                               const MessageChooser& chooseMessage,
                               const PlainTextQuestion& askPlainText) {
  const QString folder = QDir::tempPath();
  UnnamedFile file = Unnamed(folder);
  std::vector<UnnamedFile> parts;
  int message = 0;
  bool plain = false;
  int pages = 0;
  TMarkupCheck check;
  FindingPlaces places(check, paper);
  {
    DescriptorOutput pdf(file.Fd, QStringLiteral("the preview in ") + folder);
    if (!pdf.Begin()) throw EPrinter(pdf.errorString().toStdString());
    // Our PDF device in place of the print dialog's choice, in a quiet session inside the main
    // window's, whose next job it lays out and which it leaves as it found it.
    PrintSession session(PrintSession::Quiet(), PrintSession::Inside{});
    RunRequest request;
    request.FileName = fileName;
    request.ChooseMessage = [&](ReportSource& source) {
      const MessageChoice choice = chooseMessage ? chooseMessage(source) : LastReportIn(source);
      message = choice.Number;
      // Lines are counted in the chosen message's own text.
      if (source.IsMailbox() && choice.Number > 0) check.StartMessage(choice.Number);
      return choice;
    };
    if (askPlainText)
      request.AskPlainText = [&](const QString& name) { return plain = askPlainText(name); };
    PartedPdf* device = nullptr;
    request.MakeDevice = [&] {
      auto made = std::make_unique<PartedPdf>(pdf, paper, folder, parts);
      device = made.get();
      return made;
    };
    // The check hears the same layout that draws the pages.
    request.Observer = &places;
    request.LayoutObserver = &places;
    const RunResult result = ProcessReport(session, request);
    if (result.End != RunEnd::Printed) return result;
    pages = device ? device->Pages() : 0;
  }
  std::vector<PlacedFinding> found = places.Placed();
  // A report shown as plain text carries no markup to check.
  if (plain) found.clear();
  Open.clear();
  if (pages > MaxPages) {
    parts.clear();
  } else if (!parts.empty()) {
    // Poppler opens a file again by its descriptor's link and reads pages as they are shown.
    std::unique_ptr<Poppler::Document> doc =
        Poppler::Document::load(QStringLiteral("/proc/self/fd/%1").arg(parts.front().Fd));
    if (!doc || doc->isLocked()) throw EPrinter("The preview could not be read back");
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    Open.push_front({0, std::move(doc)});
  }
  // The old document's files close with the locals.
  std::swap(File, file);
  std::swap(Parts, parts);
  Pages = pages;
  Size = QSizeF(paper.Paper);
  ShownMessage = message;
  ShownPlain = plain;
  Found = std::move(found);
  return {};
}

Poppler::Document* PreviewDocument::Part(int index) const {
  if (index < 0 || index >= Pages || TooLong()) return nullptr;
  const int number = index / PagesPerPart;
  if (size_t(number) >= Parts.size()) return nullptr;
  const auto open = std::find_if(Open.begin(), Open.end(),
                                 [number](const OpenPart& part) { return part.Number == number; });
  if (open != Open.end()) {
    Open.splice(Open.begin(), Open, open);
    return Open.front().Doc.get();
  }
  std::unique_ptr<Poppler::Document> doc =
      Poppler::Document::load(QStringLiteral("/proc/self/fd/%1").arg(Parts[size_t(number)].Fd));
  if (!doc || doc->isLocked()) return nullptr;
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  // A few parts stay open: what is on screen, the strip and a search may each need one.
  constexpr size_t KeptOpen = 3;
  if (Open.size() >= KeptOpen) Open.pop_back();
  Open.push_front({number, std::move(doc)});
  return Open.front().Doc.get();
}

QByteArray PreviewDocument::Pdf() const {
  QByteArray bytes;
  struct stat st {};
  if (File.Fd < 0 || ::fstat(File.Fd, &st) != 0) return bytes;
  bytes.resize(qsizetype(st.st_size));
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t got = ::pread(File.Fd, bytes.data() + done, size_t(bytes.size() - done), done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      throw EPrinter(std::string("Cannot read the preview: ") +
                     (got < 0 ? std::strerror(errno) : "the file is shorter than it was"));
    done += got;
  }
  return bytes;
}

QSizeF PreviewDocument::PageSize(int index) const {
  return index >= 0 && index < Pages ? Size : QSizeF();
}

QImage PreviewDocument::Render(int index, double dpi) const {
  Poppler::Document* doc = Part(index);
  const std::unique_ptr<Poppler::Page> page = doc ? doc->page(index % PagesPerPart) : nullptr;
  return page ? page->renderToImage(dpi, dpi) : QImage();
}

QImage PreviewDocument::Render(int index, double dpi, const QRect& part) const {
  Poppler::Document* doc = Part(index);
  const std::unique_ptr<Poppler::Page> page = doc ? doc->page(index % PagesPerPart) : nullptr;
  return page ? page->renderToImage(dpi, dpi, part.x(), part.y(), part.width(), part.height())
              : QImage();
}

QList<QRectF> PreviewDocument::Search(int index, const QString& text) const {
  Poppler::Document* doc = Part(index);
  const std::unique_ptr<Poppler::Page> page = doc ? doc->page(index % PagesPerPart) : nullptr;
  return page && !text.isEmpty() ? page->search(text, Poppler::Page::IgnoreCase) : QList<QRectF>();
}
