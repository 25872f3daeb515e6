// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineObserver.h"
#include "report/ReportObserver.h"

// One thing the markup check found in a report.
struct MarkupFinding {
  enum class Kind { Error, Warning, Note };
  Kind Severity = Kind::Warning;
  int Line = 0;    // from 1 in the report text as read; 0: the finding belongs to no line
  int Column = 0;  // from 1, in characters of that line
  std::optional<int> Message;  // the message of a mailbox it stands in, from 1
  QString Text;
  // Its kind's name, as -Wno-KIND and the JSON output give it.
  std::string_view Name;

  bool operator==(const MarkupFinding&) const = default;
  // As compilers write it, for editors to jump to: FILE:LINE:COLUMN: warning: TEXT.
  QString Format(const QString& file) const;
  // One JSON object on one line, for game masters' tools: file, message, line, column, kind,
  // severity and text.
  QString Json(const QString& file) const;
};

// Every kind of finding, with its severity; an error cannot be turned off.
struct FindingKind {
  std::string_view Name;
  MarkupFinding::Kind Severity;
};
inline constexpr FindingKind FindingKinds[] = {
    {"no-marker", MarkupFinding::Kind::Error},
    {"same-delimiters", MarkupFinding::Kind::Error},
    {"no-close-delimiter", MarkupFinding::Kind::Error},
    {"open-at-end", MarkupFinding::Kind::Error},
    {"too-many-stops", MarkupFinding::Kind::Error},
    {"refused", MarkupFinding::Kind::Error},
    {"html-escaped", MarkupFinding::Kind::Warning},
    {"long-line", MarkupFinding::Kind::Warning},
    {"long-command", MarkupFinding::Kind::Warning},
    {"unknown-command", MarkupFinding::Kind::Warning},
    {"two-commands", MarkupFinding::Kind::Warning},
    {"no-digits", MarkupFinding::Kind::Warning},
    {"out-of-range", MarkupFinding::Kind::Warning},
    {"overprint", MarkupFinding::Kind::Warning},
    {"stop-off-page", MarkupFinding::Kind::Warning},
    {"stop-separators", MarkupFinding::Kind::Warning},
    {"tab-past-stops", MarkupFinding::Kind::Warning},
    {"left-on", MarkupFinding::Kind::Warning},
    {"underline-dropped", MarkupFinding::Kind::Warning},
    {"box-letters", MarkupFinding::Kind::Warning},
    {"no-glyph", MarkupFinding::Kind::Warning},
    {"pound-sign", MarkupFinding::Kind::Note},
    {"word-cut", MarkupFinding::Kind::Note},
    {"lines-touching", MarkupFinding::Kind::Note},
    {"empty-page", MarkupFinding::Kind::Note},
};
// The kind of that name; nullptr when there is none.
const FindingKind* FindFindingKind(std::string_view name);

// The game master's check of a report: hears the interpreter's decisions while a run reads the
// report, and the engine's while it lays the report out, and keeps a finding for each thing that
// does not print as it was likely meant to.
class TMarkupCheck : public TReportObserver, public CustomPrinters::EngineObserver {
 public:
  static constexpr size_t LineLimit = 255;

  const std::vector<MarkupFinding>& Findings() const { return Found; }
  int Errors() const;
  int Warnings() const;
  int Notes() const;
  // A file printing refuses, with printing's own message.
  void Refused(const QString& message);
  // Findings from now on stand in this message of a mailbox, its lines counted from 1 again;
  // none: the report is not a mailbox.
  void StartMessage(std::optional<int> number);

  struct Place {
    int Line = 0;
    int Column = 0;
  };
  // Where a character of the text handed over stands in the report, as findings name it: the
  // preview marks the run a finding is about by it.
  Place PlaceOf(const char* at) const;

  void MarkerFound(int lineNumber, std::string_view line, size_t at) override;
  void NoMarkerLine() override;
  void LineRead(std::string_view line) override;
  void TextBeforeCommand(std::string_view text, std::string_view fromOpen) override;
  void CommandJoined(std::string_view joined, size_t heldSize) override;
  void CommandHeld(std::string_view held) override;
  void CommandChosen(const CommandChoice& choice) override;
  void PrintingStarted() override;
  void FieldRead(std::string_view segment, std::string_view field, int32_t value,
                 const NumberReading& reading) override;
  void TabStopsDropped(std::string_view segment, size_t listed) override;
  void ReportEnded(bool commandHeld) override;

  void RunDrawn(const Run& run) override;
  void RunCut(const char* word, int32_t count, int32_t at, bool fitsALine) override;
  void TabStopAdded(int32_t number, int32_t column, int32_t x, int32_t printableWidth,
                    int32_t leftMargin, int32_t columnWidth) override;
  void TabStopTaken(const TabMove& move) override;
  void LineAdvanced(const char* cause, int32_t advance, int32_t tallest,
                    double layoutScale) override;
  void PageStarted(const char* cause, int32_t number) override;
  void FontChanged(int32_t size, TFontStyles style, bool underlineActive) override;
  void BoxDrawingChanged(bool on) override;

 private:
  // The character after one of the text handed over, on its line; 0 at the end of it.
  char After(const char* at) const;
  void Add(MarkupFinding::Kind kind, Place place, std::string_view name, const QString& text);
  // A command's pattern, as the report's delimiters write it.
  std::string Pattern(std::string_view letters) const;
  // Device units as columns of the tab stops, from the left margin.
  int32_t ColumnOf(int32_t x, bool roundUp) const;
  void CheckPoundSign(const char* sign);
  void CheckBoxLetters(const Run& run);
  // A new line or page: nothing is drawn on it yet.
  void ForgetLine();
  // Report text in double quotes, long text shortened.
  static QString Quoted(std::string_view bytes);

  std::vector<MarkupFinding> Found;
  std::optional<int> Message;
  // Delimiters that can never print anything: that is the report's only finding.
  bool Hopeless = false;
  bool InHeader = true;
  // Findings on the length of a header line, which count once the line turns out to hold the
  // STARTREP command.
  std::vector<MarkupFinding> HeaderLine;
  // Characters of the header line with no glyph, which count as the marker line's.
  std::vector<MarkupFinding> HeaderGlyphs;
  // Whether some face draws each carried character seen so far.
  std::map<char32_t, bool> Drawn;
  std::string Open;
  std::string Close;
  // Patterns compared with every command carried out.
  std::array<std::string, 2> BreakPatterns;
  std::string StopsPattern;
  int LineNumber = 0;
  std::string_view Line;
  // The held command joined with the line just read, and how much of it was held.
  std::string_view Joined;
  size_t JoinedHeld = 0;
  // The command held over a line end: where its open delimiter stands, and how it begins.
  Place HeldAt;
  std::string HeldStart;
  bool HeldTooLong = false;

  // What the engine was last asked to do, for findings about the command that asked it.
  Place CommandAt;
  std::string Carried;
  Place FieldAt;
  const char* SeparatorsIn = nullptr;  // the ST segment already told of its separators

  // The line being drawn: its top, and per raise or drop of the baseline where its text ends.
  int32_t LineY = 0;
  struct DrawnEnd {
    int32_t Baseline = 0;
    int32_t EndX = 0;
  };
  std::vector<DrawnEnd> OnLine;
  // How far below the line's top its deepest underline is drawn; 0 with none.
  int32_t UnderlineDepth = 0;
  const char* OverprintedWord = nullptr;
  // The last T on the line when it took a stop behind the pen.
  struct BackTab {
    bool Valid = false;
    int32_t Number = 0;
    int32_t Column = 0;
    int32_t FromX = 0;
  } LastBackTab;
  std::vector<int32_t> StopColumns;  // as set, from stop 1 at index 1
  int32_t LeftMargin = 0;
  int32_t ColumnWidth = 0;
  const char* CutWord = nullptr;

  // Underline and box drawing: whether on and where switched on; an underline the font dropped
  // waits for text to show that it is missing.
  bool UnderlineActive = false;
  bool FontUnderlined = false;
  Place UnderlineOnAt;
  bool DropPending = false;
  Place DropAt;
  std::string DroppedBy;
  bool BoxOn = false;
  Place BoxOnAt;

  // Pages: whether the page holds text, the page break asked for and not yet carried out, and
  // where the page began.
  int32_t Page = 1;
  bool PageHasText = false;
  bool BreakRequested = false;
  Place BreakAt;
  Place PageBeganAt;
};
