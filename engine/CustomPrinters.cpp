// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CustomPrinters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "engine/EngineObserver.h"
#include "platform/Errors.h"
#include "platform/Printer.h"
#include "platform/ReportCharacters.h"

namespace CustomPrinters {

namespace {

// The print session's, while one is open.
EngineState* Attached = nullptr;

EngineState& State() {
  if (!Attached) throw EPrinter("No print session is open");
  return *Attached;
}

constexpr const char* JobTitle = "Quorvel Printer System";
constexpr double LayoutUnitsPerPage = 2600.0;
constexpr int32_t LineHeight = 36;

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string PageStatusText(const EngineState& s) {
  return std::string(RestingStatusText) + ' ' + std::to_string(s.PageNumber) + "...";
}

// The canvas of the printer the session attached.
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

void NewLineFor(EngineState& s, const char* cause);
void NewPageFor(EngineState& s, const char* cause);

// The tab character: on to the next multiple of eight average widths, counted from x = 0.
void TabAdvance(EngineState& s, const char* tab) {
  const int64_t c = 8 * static_cast<int64_t>(AverageCharWidth());
  // A font without width would divide by zero; the pen then stays.
  if (c > 0) {
    const int64_t x = s.PenX;
    s.PenX = ClampToInt32(x + c - ((c + x + 1) % c) + 1);
  }
  if (s.PenX > s.PrintableWidth) NewLineFor(s, tab);
}

// Goes on with the longest prefix of a run that fits in `room` from run[n], which holds a carried
// character: each carried one is cut neither inside nor from the combining marks after it, which
// take no cells and so always fit. A first character that fits on no line is taken whole, with
// its marks, when `atMargin`.
[[gnu::noinline]] void FitCarried(const FontMetrics& metrics, std::string_view run, int64_t room,
                                  bool atMargin, int32_t& n, int64_t& extent) {
  const auto count = int32_t(run.size());
  const void* mark = std::memchr(run.data(), CharacterMark, std::min(size_t(n) + 1, run.size()));
  if (!mark) return;
  n = int32_t(static_cast<const char*>(mark) - run.data());
  extent = 0;
  for (int32_t i = 0; i < n; ++i) extent += metrics.Advance[uint8_t(run[size_t(i)])];
  while (n < count) {
    const ReportCharacter c = CharacterAt(run, size_t(n));
    // A mark standing for itself takes one cell.
    const auto b = uint8_t(run[size_t(n)]);
    const int64_t advance = c.Carried ? int64_t(CellsOf(c.Code)) * metrics.Advance[' ']
                            : b == uint8_t(CharacterMark) ? metrics.Advance[' ']
                                                          : metrics.Advance[b];
    if (extent + advance > room && !(n == 0 && atMargin)) break;
    extent += advance;
    n += int32_t(c.Length);
    if (extent > room) {
      // The one character of the line: its marks stay with it.
      while (n < count && run[size_t(n)] == CharacterMark) {
        const ReportCharacter mark = CharacterAt(run, size_t(n));
        if (!mark.Carried || CellsOf(mark.Code) != 0) break;
        n += int32_t(mark.Length);
      }
      break;
    }
  }
}

// The pieces PrintText cuts its text into.
void PrintRun(EngineState& s, std::string_view run);
void PrintBlank(EngineState& s);
void PrintPoundSign(EngineState& s, const char* sign);
void PrintBoxRun(EngineState& s, const char* run, int32_t count);
// A run wrapped at the right edge; an observer hears of it as `source`, the report's own text.
void WrappedRun(EngineState& s, const char* run, int32_t count, const char* source);

// Whether a run fits between the margins, for an observer told of its cut.
bool FitsALine(const EngineState& s, const char* run, int32_t count) {
  const FontMetrics& metrics = Dc()->CurrentMetrics();
  int64_t extent = 0;
  for (int32_t i = 0; i < count; ++i) extent += metrics.Advance[static_cast<unsigned char>(run[i])];
  return extent <= static_cast<int64_t>(s.PrintableWidth) - s.LeftMargin;
}

void TellFont(const EngineState& s) {
  const TFont& font = Printer()->Canvas.Font;
  s.Observer->FontChanged(font.Size, font.Style, s.UnderlineActive);
}

// Vertical alignment: a piece sits on the bottom of the tallest one before it on the line.
int32_t AlignmentShift(EngineState& s, int32_t height) {
  if (height > s.LineMaxHeight) {
    s.LineMaxHeight = height;
    return 0;
  }
  return s.LineMaxHeight - height;
}

// Where a piece is drawn: an upward advance can leave the pen near the bottom of the 32-bit range.
int32_t DrawingY(const EngineState& s, int32_t shift) {
  return ClampToInt32(static_cast<int64_t>(s.PenY) + s.BaselineOffset + shift);
}

void RestoreWindows(const EngineState& s) {
  s.Display->EnableMainWindow();
  s.Display->HideStatus();
  s.Display->SetStatusText(RestingStatusText);
}

}  // namespace

EngineState* AttachState(EngineState* state) { return std::exchange(Attached, state); }

void SetProgressDisplay(ProgressDisplay* display) { State().Display = display; }

// --- Job and pages ---

void BeginPrintJob() {
  EngineState& s = State();
  TPrinter* printer = Printer();
  s.PenX = 0;
  s.PenY = 0;
  s.PrintableWidth = printer->PageWidth();
  s.PrintableHeight = printer->PageHeight();
  s.LayoutScale = s.PrintableHeight / LayoutUnitsPerPage;
  printer->Title = JobTitle;
  printer->BeginDoc();
  s.JobOpen = true;
  s.LineMaxHeight = 0;
  s.BaselineOffset = 0;
  printer->Canvas.Font.Name = ReportFaceName;
  printer->Canvas.Brush.Style = bsClear;
  // The column unit of the tab stops is the 7-point blank for the whole job.
  SetSmallFont();
  InitTabStops();
  SetNormalFont();
  s.PageNumber = 1;
  if (s.Display) {
    s.Display->SetStatusText(PageStatusText(s));
    s.Display->ShowStatus();
    s.Display->DisableMainWindow();
  }
}

void EndPrintJob() {
  EngineState& s = State();
  Printer()->EndDoc();
  s.JobOpen = false;
  if (s.Display) RestoreWindows(s);
}

void AbortPrintJob() noexcept {
  if (!Attached || !Attached->JobOpen) return;
  EngineState& s = *Attached;
  s.JobOpen = false;
  Printer()->Abort();
  if (!s.Display) return;
  try {
    RestoreWindows(s);
  } catch (...) {
    // Already on an error path: the first error is the one the user sees.
  }
}

void StartNewPage() { NewPageFor(State(), nullptr); }

namespace {

void NewPageFor(EngineState& s, const char* cause) {
  s.PenX = s.LeftMargin;
  s.PenY = s.TopMargin;
  s.LineMaxHeight = 0;
  s.TabStopIndex = 0;
  Printer()->NewPage();
  ++s.PageNumber;
  if (s.Observer) s.Observer->PageStarted(cause, s.PageNumber);
  // A page that a page range leaves out is not named: the display goes on naming the last page
  // sent. No page waits: the print system takes pages as fast as they come.
  if (!Printer()->PageSent()) return;
  if (s.Display) s.Display->SetStatusText(PageStatusText(s));
}

void AdvanceLinesFor(EngineState& s, int32_t count, int32_t height, const char* cause) {
  const int32_t fromY = s.PenY;
  const int32_t tallest = s.LineMaxHeight;
  s.PenX = s.LeftMargin;
  s.LineMaxHeight = 0;
  s.TabStopIndex = 0;
  // Nearly every advance is the one before it again, and rounding a long double switches the
  // FPU's rounding mode, which costs more than all the rest of starting a line.
  EngineState::RoundedAdvance& last = s.LastAdvance;
  if (!last.Valid || last.Count != count || last.Height != height || last.Scale != s.LayoutScale) {
    const long double advance = static_cast<long double>(height) *
                                static_cast<long double>(s.LayoutScale) *
                                static_cast<long double>(count);
    const long double rounded = RoundHalfEven(advance);
    constexpr long double Limit = 4611686018427387904.0L;  // 2^62: the pen's sum cannot overflow
    const bool whole = rounded > -Limit && rounded < Limit;
    last = {true,
            count,
            height,
            s.LayoutScale,
            rounded,
            whole,
            whole ? static_cast<int64_t>(rounded) : 0};
  }
  // A huge count must not wrap the pen round to the top of the page.
  if (last.Whole) {
    s.PenY = ClampToInt32(static_cast<int64_t>(s.PenY) + last.Steps);
  } else {
    const long double y = static_cast<long double>(s.PenY) + last.Rounded;
    s.PenY = static_cast<int32_t>(std::clamp<long double>(y, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
  }
  if (s.Observer)
    s.Observer->LineAdvanced(cause, ClampToInt32(int64_t(s.PenY) - fromY), tallest, s.LayoutScale);
}

void NewLineFor(EngineState& s, const char* cause) { AdvanceLinesFor(s, 1, LineHeight, cause); }

}  // namespace

void AdvanceLines(int32_t count, int32_t height) {
  AdvanceLinesFor(State(), count, height, nullptr);
}

void NewLine() { NewLineFor(State(), nullptr); }

// --- Margins and box drawing ---

void SetLeftMargin(int32_t margin) {
  EngineState& s = State();
  s.LeftMargin = margin;
  if (s.PenX == 0) s.PenX = margin;
}

void SetTopMargin(int32_t margin) {
  EngineState& s = State();
  s.TopMargin = margin;
  if (s.PenY == 0) s.PenY = margin;
}

void BoxDrawingOn() {
  EngineState& s = State();
  s.BoxDrawingActive = true;
  if (s.Observer) s.Observer->BoxDrawingChanged(true);
}

void BoxDrawingOff() {
  EngineState& s = State();
  s.BoxDrawingActive = false;
  if (s.Observer) s.Observer->BoxDrawingChanged(false);
}

// --- Fonts and attributes ---

// The font procedures work on the printer's canvas alone, with or without a session.
void SetNormalFont() {
  TFont& font = Canvas().Font;
  font.Style = TFontStyles{};
  font.Size = 10;
  if (Attached && Attached->Observer) TellFont(*Attached);
}

void SetSmallFont() {
  TFont& font = Canvas().Font;
  font.Style = TFontStyles{};
  font.Size = 7;
  if (Attached && Attached->Observer) TellFont(*Attached);
}

void SetBold() {
  Canvas().Font.Style = fsBold;
  if (Attached && Attached->Observer) TellFont(*Attached);
}

void SetLargeFont() {
  Canvas().Font.Size = 12;
  if (Attached && Attached->Observer) TellFont(*Attached);
}

void UnderlineOn() {
  EngineState& s = State();
  TFont& font = Canvas().Font;
  font.Style = font.Style + fsUnderline;
  s.UnderlineActive = true;
  if (s.Observer) TellFont(s);
}

void UnderlineOff() {
  EngineState& s = State();
  if (!s.UnderlineActive) return;
  TFont& font = Canvas().Font;
  font.Style = font.Style - fsUnderline;
  s.UnderlineActive = false;
  if (s.Observer) TellFont(s);
}

void RaiseBaseline() { State().BaselineOffset = -10; }
void LowerBaseline() { State().BaselineOffset = 10; }
void ResetBaseline() { State().BaselineOffset = 0; }

// --- Text output ---

void PrintText(std::string_view text) {
  static constexpr auto separator = [] {
    std::array<bool, 256> is{};
    for (const char c : {'\t', '\n', '\f', '\r', ' ', '#'}) is[uint8_t(c)] = true;
    return is;
  }();
  EngineState& s = State();
  size_t runStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!separator[uint8_t(c)]) continue;
    PrintRun(s, text.substr(runStart, i - runStart));
    switch (c) {
      case '\t':
        TabAdvance(s, &text[i]);
        break;
      case '\n':
        NewLineFor(s, &text[i]);
        break;
      case '\f':
        NewPageFor(s, &text[i]);
        break;
      case ' ':
        PrintBlank(s);
        break;
      case '#':
        PrintPoundSign(s, &text[i]);
        break;
      default:  // the carriage return leaves no mark
        break;
    }
    runStart = i + 1;
  }
  PrintRun(s, text.substr(std::min(runStart, text.size())));
}

namespace {

// The characters gathered since the last separator.
void PrintRun(EngineState& s, std::string_view run) {
  if (run.empty()) return;
  const auto count = static_cast<int32_t>(run.size());
  if (s.BoxDrawingActive)
    PrintBoxRun(s, run.data(), count);
  else
    WrappedRun(s, run.data(), count, run.data());
}

}  // namespace

void PrintWrappedRun(const char* run, int32_t count) { WrappedRun(State(), run, count, run); }

namespace {

// What an observer hears of a piece of a wrapped run: apart from the loop, which printing
// without one runs with its registers to itself.
[[gnu::cold, gnu::noinline]] void TellPiece(EngineState& s, const char* piece, int32_t n,
                                            const char* word, int32_t wordCount, int32_t endX,
                                            int32_t depth) {
  s.Observer->RunDrawn({piece, n, word, wordCount, s.PenX, endX, s.PenY, s.BaselineOffset, depth,
                        Canvas().Font.Style.Contains(fsUnderline), false, false});
}

[[gnu::cold, gnu::noinline]] void TellCut(EngineState& s, const char* first, const char* word,
                                          int32_t wordCount, int32_t at) {
  s.Observer->RunCut(word, wordCount, at, FitsALine(s, first, wordCount));
}

void WrappedRun(EngineState& s, const char* run, int32_t count, const char* source) {
  // The report's text of the piece at run is source + (run - first).
  const char* const first = run;
  const int32_t wordCount = count;
  while (count > 0) {
    // The longest prefix that ends at or before the right edge. Extents only grow with the
    // length, so one pass over the advances finds it without measuring every shorter prefix.
    const FontMetrics& metrics = Dc()->CurrentMetrics();
    const int64_t room = static_cast<int64_t>(s.PrintableWidth) - s.PenX;
    int64_t extent = 0;
    int32_t n = 0;
    while (n < count) {
      const int32_t advance = metrics.Advance[static_cast<unsigned char>(run[n])];
      if (extent + advance > room) break;
      extent += advance;
      ++n;
    }
    // The mark of a carried character measures wider than a page, so the loop stops at it, or,
    // with a pen far left of the page, has taken it.
    if ((n < count && run[n] == CharacterMark) || extent >= CarriedMarkAdvance) [[unlikely]]
      FitCarried(metrics, std::string_view(run, size_t(count)), room, s.PenX == s.LeftMargin, n,
                 extent);
    // A character wider than the whole line fits on no line: draw it at the margin so the run
    // ends.
    if (n == 0 && s.PenX == s.LeftMargin) {
      n = 1;
      extent = metrics.Advance[static_cast<unsigned char>(run[0])];
    }
    // The prefix's extent, as GetTextExtentPointA would measure it again.
    const SIZE size{static_cast<int32_t>(extent), metrics.Height};
    const int32_t shift = AlignmentShift(s, size.cy);
    if (s.PenY + static_cast<int64_t>(size.cy) > s.PrintableHeight)
      NewPageFor(s, source + (run - first));
    TextOutA(Dc(), s.PenX, DrawingY(s, shift), run, n);
    if (s.Observer && n > 0)
      TellPiece(s, source + (run - first), n, source, wordCount,
                ClampToInt32(static_cast<int64_t>(s.PenX) + size.cx),
                s.BaselineOffset + shift + metrics.Ascent);
    count -= n;
    run += n;
    if (count > 0) {
      if (s.Observer && n > 0) TellCut(s, first, source, wordCount, int32_t(run - first));
      NewLineFor(s, source + (run - first));
    } else {
      s.PenX = ClampToInt32(static_cast<int64_t>(s.PenX) + size.cx);
    }
  }
}

void PrintBlank(EngineState& s) {
  // The blank's extent, as GetTextExtentPointA measures it.
  const FontMetrics& metrics = Dc()->CurrentMetrics();
  const SIZE size{metrics.Advance[' '], metrics.Height};
  // Drawn only for its underline, at the line's own height.
  const int32_t endX = ClampToInt32(static_cast<int64_t>(s.PenX) + size.cx);
  if (s.UnderlineActive) {
    TextOutA(Dc(), s.PenX, s.PenY, " ", 1);
    if (s.Observer)
      s.Observer->RunDrawn({" ", 1, " ", 1, s.PenX, endX, s.PenY, s.BaselineOffset, metrics.Ascent,
                            Canvas().Font.Style.Contains(fsUnderline), false, true});
  }
  s.PenX = endX;
  if (size.cy > s.LineMaxHeight) s.LineMaxHeight = size.cy;
}

void PrintPoundSign(EngineState& s, const char* sign) {
  static const char pound = '\xA3';
  WrappedRun(s, &pound, 1, sign);
}

void PrintBoxRun(EngineState& s, const char* run, int32_t count) {
  for (int32_t i = 0; i < count;) {
    // A character beyond the code page is drawn as itself, whole.
    const int32_t length =
        run[i] == CharacterMark
            ? std::max<int32_t>(
                  1, int32_t(CarriedLength(std::string_view(run, size_t(count)), size_t(i))))
            : 1;
    const char drawn = length == 1 ? BoxDrawingChar(run[i]) : run[i];
    SIZE size;
    GetTextExtentPointA(Dc(), &run[i], length, &size);
    const int32_t shift = AlignmentShift(s, size.cy);
    if (s.PenX + static_cast<int64_t>(size.cx) > s.PrintableWidth) {
      if (s.Observer && i > 0) s.Observer->RunCut(run, count, i, FitsALine(s, run, count));
      NewLineFor(s, &run[i]);
    }
    if (s.PenY + static_cast<int64_t>(size.cy) > s.PrintableHeight) NewPageFor(s, &run[i]);
    TextOutA(Dc(), s.PenX, DrawingY(s, shift), length == 1 ? &drawn : &run[i], length);
    const int32_t endX = ClampToInt32(static_cast<int64_t>(s.PenX) + size.cx);
    if (s.Observer)
      s.Observer->RunDrawn({&run[i], length, run, count, s.PenX, endX, s.PenY, s.BaselineOffset,
                            s.BaselineOffset + shift + Dc()->CurrentMetrics().Ascent,
                            Canvas().Font.Style.Contains(fsUnderline), true, false});
    s.PenX = endX;
    i += length;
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
  EngineState& s = State();
  SIZE size;
  GetTextExtentPointA(Dc(), " ", 1, &size);
  s.TabStops[0] = size.cx;
  ClearTabStops();
}

void ClearTabStops() {
  EngineState& s = State();
  s.TabStopCount = 0;
  s.TabStopIndex = 0;
}

void AddTabStop(int32_t column) {
  EngineState& s = State();
  // The table holds 255 stops; further ones are dropped.
  if (s.TabStopCount >= MaxTabStops) return;
  ++s.TabStopCount;
  s.TabStops[s.TabStopCount] = ClampToInt32(static_cast<int64_t>(column) * s.TabStops[0] +
                                            static_cast<int64_t>(s.LeftMargin));
  if (s.Observer)
    s.Observer->TabStopAdded(s.TabStopCount, column, s.TabStops[s.TabStopCount], s.PrintableWidth,
                             s.LeftMargin, s.TabStops[0]);
}

void MoveToNextTabStop() {
  EngineState& s = State();
  if (s.TabStopIndex <= MaxTabStops) ++s.TabStopIndex;
  const bool set = s.TabStopIndex <= s.TabStopCount;
  const bool onPage = set && s.TabStops[s.TabStopIndex] <= s.PrintableWidth;
  const int32_t fromX = s.PenX;
  if (onPage) s.PenX = s.TabStops[s.TabStopIndex];
  if (s.Observer)
    s.Observer->TabStopTaken({s.TabStopIndex, s.TabStopCount, fromX, s.PenX, set, onPage});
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

}  // namespace CustomPrinters
