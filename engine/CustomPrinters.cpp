// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CustomPrinters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Printer.h"

namespace CustomPrinters {

int32_t PenX = 0;
int32_t PenY = 0;
int32_t PrintableWidth = 0;
int32_t PrintableHeight = 0;
int32_t LeftMargin = 0;
int32_t TopMargin = 0;
int32_t LineMaxHeight = 0;
double LayoutScale = 0.0;
int32_t PageNumber = 0;
bool BoxDrawingActive = false;
int32_t BaselineOffset = 0;
bool UnderlineActive = false;
int32_t TabStops[MaxTabStops + 1] = {};
int32_t TabStopCount = 0;
int32_t TabStopIndex = 0;

namespace {

PrintJobWindows* Windows = nullptr;
// Set once BeginDoc has succeeded: only then are there windows and a document to put back.
bool JobOpen = false;
// The characters PrintText has gathered since the last separator; points into its text.
std::string_view PendingRun;

constexpr const char* JobTitle = "Quorvel Printer System";
constexpr const char* FontName = "Courier New";
constexpr const char* RestingStatusText = "Printing Page";
constexpr double LayoutUnitsPerPage = 2600.0;
constexpr int32_t LineHeight = 36;
constexpr uint32_t PagePauseMs = 500;

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string PageStatusText() { return "Printing Page " + std::to_string(PageNumber) + "..."; }

TCanvas& Canvas() { return Printer()->Canvas; }
HDC Dc() { return Canvas().Handle(); }

// Nearest integer, an exact half to the even neighbour, whatever the FPU's rounding mode.
long double RoundHalfEven(long double value) {
  const long double below = std::floor(value);
  const long double fraction = value - below;
  if (fraction > 0.5L) return below + 1;
  if (fraction < 0.5L) return below;
  return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

char BoxDrawingChar(char c) {
  switch (c) {
    case '!':
      return '|';
    case '+':
    case '3':
    case '7':
    case 'F':
    case 'I':
    case 'J':
    case 'K':
    case 'L':
    case 'T':
      return '+';
    default:
      return c;
  }
}

// The tab character: on to the next multiple of eight average widths, counted from x = 0.
void TabAdvance() {
  const int64_t c = 8 * static_cast<int64_t>(AverageCharWidth());
  // A font without width would divide by zero; the pen then stays.
  if (c > 0) {
    const int64_t x = PenX;
    PenX = ClampToInt32(x + c - ((c + x + 1) % c) + 1);
  }
  if (PenX > PrintableWidth) NewLine();
}

// The pieces PrintText cuts its text into.
void FlushPendingRun();
void PrintBlank();
void PrintPoundSign();
void PrintBoxRun(const char* run, int32_t count);

// Vertical alignment: a piece sits on the bottom of the tallest one before it on the line.
int32_t AlignmentShift(int32_t height) {
  if (height > LineMaxHeight) {
    LineMaxHeight = height;
    return 0;
  }
  return LineMaxHeight - height;
}

// Where a piece is drawn: an upward advance can leave the pen near the bottom of the 32-bit range.
int32_t DrawingY(int32_t shift) {
  return ClampToInt32(static_cast<int64_t>(PenY) + BaselineOffset + shift);
}

}  // namespace

void SetPrintJobWindows(PrintJobWindows* windows) { Windows = windows; }

PrintJobWindows* CurrentPrintJobWindows() { return Windows; }

void ResetState() {
  PenX = PenY = 0;
  PrintableWidth = PrintableHeight = 0;
  LeftMargin = TopMargin = 0;
  LineMaxHeight = 0;
  LayoutScale = 0.0;
  PageNumber = 0;
  BoxDrawingActive = false;
  BaselineOffset = 0;
  UnderlineActive = false;
  std::fill(std::begin(TabStops), std::end(TabStops), 0);
  TabStopCount = TabStopIndex = 0;
  Windows = nullptr;
  JobOpen = false;
  PendingRun = {};
}

// --- Job and pages ---

void BeginPrintJob() {
  TPrinter* printer = Printer();
  PenX = 0;
  PenY = 0;
  PrintableWidth = printer->PageWidth();
  PrintableHeight = printer->PageHeight();
  LayoutScale = PrintableHeight / LayoutUnitsPerPage;
  printer->Title = JobTitle;
  printer->BeginDoc();
  JobOpen = true;
  LineMaxHeight = 0;
  BaselineOffset = 0;
  printer->Canvas.Font.Name = FontName;
  printer->Canvas.Brush.Style = bsClear;
  // The column unit of the tab stops is the 7-point blank for the whole job.
  SetSmallFont();
  InitTabStops();
  SetNormalFont();
  PageNumber = 1;
  if (Windows) {
    Windows->SetStatusText(PageStatusText());
    Windows->ShowStatus();
    Windows->DisableMainWindow();
  }
}

void EndPrintJob() {
  Printer()->EndDoc();
  JobOpen = false;
  if (Windows) {
    Windows->EnableMainWindow();
    Windows->HideStatus();
    Windows->SetStatusText(RestingStatusText);
  }
}

void AbortPrintJob() noexcept {
  if (!JobOpen) return;
  JobOpen = false;
  PendingRun = {};
  Printer()->Abort();
  if (!Windows) return;
  try {
    Windows->EnableMainWindow();
    Windows->HideStatus();
    Windows->SetStatusText(RestingStatusText);
  } catch (...) {
    // Already on an error path: the first error is the one the user sees.
  }
}

void StartNewPage() {
  PenX = LeftMargin;
  PenY = TopMargin;
  LineMaxHeight = 0;
  TabStopIndex = 0;
  Printer()->NewPage();
  ++PageNumber;
  // A page that a page range leaves out is laid out at full speed, and the window goes on naming
  // the last page sent.
  if (!Printer()->PageSent()) return;
  if (Windows) Windows->SetStatusText(PageStatusText());
  Sleep(PagePauseMs);
}

void AdvanceLines(int32_t count, int32_t height) {
  PenX = LeftMargin;
  LineMaxHeight = 0;
  TabStopIndex = 0;
  const long double advance = static_cast<long double>(height) *
                              static_cast<long double>(LayoutScale) *
                              static_cast<long double>(count);
  // A huge count must not wrap the pen round to the top of the page.
  const long double y = static_cast<long double>(PenY) + RoundHalfEven(advance);
  PenY = static_cast<int32_t>(std::clamp<long double>(y, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

void NewLine() { AdvanceLines(1, LineHeight); }

// --- Margins and box drawing ---

void SetLeftMargin(int32_t margin) {
  LeftMargin = margin;
  if (PenX == 0) PenX = margin;
}

void SetTopMargin(int32_t margin) {
  TopMargin = margin;
  if (PenY == 0) PenY = margin;
}

void BoxDrawingOn() { BoxDrawingActive = true; }
void BoxDrawingOff() { BoxDrawingActive = false; }

// --- Fonts and attributes ---

void SetNormalFont() {
  TFont& font = Canvas().Font;
  font.Style = TFontStyles{};
  font.Size = 10;
}

void SetSmallFont() {
  TFont& font = Canvas().Font;
  font.Style = TFontStyles{};
  font.Size = 7;
}

void SetBold() { Canvas().Font.Style = fsBold; }

void SetLargeFont() { Canvas().Font.Size = 12; }

void UnderlineOn() {
  TFont& font = Canvas().Font;
  font.Style = font.Style + fsUnderline;
  UnderlineActive = true;
}

void UnderlineOff() {
  if (!UnderlineActive) return;
  TFont& font = Canvas().Font;
  font.Style = font.Style - fsUnderline;
  UnderlineActive = false;
}

void RaiseBaseline() { BaselineOffset = -10; }
void LowerBaseline() { BaselineOffset = 10; }
void ResetBaseline() { BaselineOffset = 0; }

// --- Text output ---

void PrintText(std::string_view text) {
  PendingRun = {};
  size_t runStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ' && c != '#') continue;
    PendingRun = text.substr(runStart, i - runStart);
    FlushPendingRun();
    switch (c) {
      case '\t':
        TabAdvance();
        break;
      case '\n':
        NewLine();
        break;
      case '\f':
        StartNewPage();
        break;
      case ' ':
        PrintBlank();
        break;
      case '#':
        PrintPoundSign();
        break;
      default:  // the carriage return leaves no mark
        break;
    }
    runStart = i + 1;
  }
  PendingRun = text.substr(std::min(runStart, text.size()));
  FlushPendingRun();
}

namespace {

void FlushPendingRun() {
  const std::string_view run = PendingRun;
  PendingRun = {};
  if (run.empty()) return;
  const auto count = static_cast<int32_t>(run.size());
  if (BoxDrawingActive)
    PrintBoxRun(run.data(), count);
  else
    PrintWrappedRun(run.data(), count);
}

}  // namespace

void PrintWrappedRun(const char* run, int32_t count) {
  while (count > 0) {
    // The longest prefix that ends at or before the right edge. Extents only grow with the
    // length, so one pass over the advances finds it without measuring every shorter prefix.
    const FontMetrics& metrics = Dc()->CurrentMetrics();
    const int64_t room = static_cast<int64_t>(PrintableWidth) - PenX;
    int64_t extent = 0;
    int32_t n = 0;
    while (n < count) {
      const int32_t advance = metrics.Advance[static_cast<unsigned char>(run[n])];
      if (extent + advance > room) break;
      extent += advance;
      ++n;
    }
    // A character wider than the whole line fits on no line: draw it at the margin so the run
    // ends.
    if (n == 0 && PenX == LeftMargin) n = 1;

    SIZE size;
    GetTextExtentPointA(Dc(), run, n, &size);
    const int32_t shift = AlignmentShift(size.cy);
    if (PenY + static_cast<int64_t>(size.cy) > PrintableHeight) StartNewPage();
    TextOutA(Dc(), PenX, DrawingY(shift), run, n);
    count -= n;
    run += n;
    if (count > 0)
      NewLine();
    else
      PenX = ClampToInt32(static_cast<int64_t>(PenX) + size.cx);
  }
}

namespace {

void PrintBlank() {
  SIZE size;
  GetTextExtentPointA(Dc(), " ", 1, &size);
  // Drawn only for its underline, at the line's own height.
  if (UnderlineActive) TextOutA(Dc(), PenX, PenY, " ", 1);
  PenX = ClampToInt32(static_cast<int64_t>(PenX) + size.cx);
  if (size.cy > LineMaxHeight) LineMaxHeight = size.cy;
}

void PrintPoundSign() {
  static const char pound = '\xA3';
  PrintWrappedRun(&pound, 1);
}

void PrintBoxRun(const char* run, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const char drawn = BoxDrawingChar(run[i]);
    SIZE size;
    GetTextExtentPointA(Dc(), &run[i], 1, &size);
    const int32_t shift = AlignmentShift(size.cy);
    if (PenX + static_cast<int64_t>(size.cx) > PrintableWidth) NewLine();
    if (PenY + static_cast<int64_t>(size.cy) > PrintableHeight) StartNewPage();
    TextOutA(Dc(), PenX, DrawingY(shift), &drawn, 1);
    PenX = ClampToInt32(static_cast<int64_t>(PenX) + size.cx);
  }
}

}  // namespace

uint16_t AverageCharWidth() {
  TEXTMETRICA metrics;
  GetTextMetricsA(Dc(), &metrics);
  return static_cast<uint16_t>(metrics.tmAveCharWidth);
}

// --- Tab stops ---

void InitTabStops() {
  SIZE size;
  GetTextExtentPointA(Dc(), " ", 1, &size);
  TabStops[0] = size.cx;
  ClearTabStops();
}

void ClearTabStops() {
  TabStopCount = 0;
  TabStopIndex = 0;
}

void AddTabStop(int32_t column) {
  // The table holds 255 stops; further ones are dropped.
  if (TabStopCount >= MaxTabStops) return;
  ++TabStopCount;
  TabStops[TabStopCount] =
      ClampToInt32(static_cast<int64_t>(column) * TabStops[0] + static_cast<int64_t>(LeftMargin));
}

void MoveToNextTabStop() {
  if (TabStopIndex <= MaxTabStops) ++TabStopIndex;
  if (TabStopIndex <= TabStopCount && TabStops[TabStopIndex] <= PrintableWidth)
    PenX = TabStops[TabStopIndex];
}

}  // namespace CustomPrinters
