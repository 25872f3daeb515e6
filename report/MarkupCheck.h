// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportObserver.h"

// One thing the markup check found in a report.
struct MarkupFinding {
  enum class Kind { Error, Warning };
  Kind Severity = Kind::Warning;
  int Line = 0;    // from 1 in the report text as read; 0: the finding belongs to no line
  int Column = 0;  // from 1, in characters of that line
  std::optional<int> Message;  // the message of a mailbox it stands in, from 1
  QString Text;

  bool operator==(const MarkupFinding&) const = default;
  // As compilers write it, for editors to jump to: FILE:LINE:COLUMN: warning: TEXT.
  QString Format(const QString& file) const;
};

// The game master's check of a report's markup: hears the interpreter's decisions while a run
// reads the report and keeps a finding for each thing that does not print as it was likely meant
// to.
class TMarkupCheck : public TReportObserver {
 public:
  static constexpr size_t LineLimit = 255;

  const std::vector<MarkupFinding>& Findings() const { return Found; }
  int Errors() const;
  int Warnings() const;
  // A file printing refuses, with printing's own message.
  void Refused(const QString& message);
  // Findings from now on stand in this message of a mailbox, its lines counted from 1 again;
  // none: the report is not a mailbox.
  void StartMessage(std::optional<int> number);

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

 private:
  struct Place {
    int Line = 0;
    int Column = 0;
  };
  // Where a character of the text handed over stands in the report.
  Place PlaceOf(const char* at) const;
  void Add(MarkupFinding::Kind kind, Place place, const QString& text);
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
  int LineNumber = 0;
  std::string_view Line;
  // The held command joined with the line just read, and how much of it was held.
  std::string_view Joined;
  size_t JoinedHeld = 0;
  // The command held over a line end: where its open delimiter stands, and how it begins.
  Place HeldAt;
  std::string HeldStart;
  bool HeldTooLong = false;
};
