// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TReportObserver;
class TTextFile;

// The command interpreter: finds the delimiters on the marker line, then turns each line of the
// report into calls of the engine on the attached printer. One interpreter reads one report.
class TCommandInterpreter {
 public:
  // Who hears the interpreter's decisions; nullptr, as for printing, for no one.
  explicit TCommandInterpreter(TReportObserver* observer = nullptr) : Observer(observer) {}

  // The marker line's delimiters; false when the file has none. The file is read from its
  // start again afterwards.
  bool FindDelimiters(TTextFile& file);
  // A job has begun: the command table for these delimiters, and nothing pending.
  void BeginReport();
  void ProcessLine(std::string_view line);
  // The last line has been read.
  void EndReport();

 private:
  // Each step returns the rest of the text it was given.
  std::string_view PrintLeadingText(std::string_view text);
  std::string_view ProcessCommands(std::string_view text);
  void DoAdvanceCommand(std::string_view segment);
  void DoTabStopsCommand(std::string_view segment);
  void DoTabCommand();
  // The command table's patterns, built from the delimiters once per report, in the order they are
  // tried.
  void BuildCommandTable();
  void CarryOutCommand(std::string_view segment);
  // The first row from the given one whose pattern the segment holds outside the span skipped
  // (offset, length); the table's size when there is none. Sets where the pattern was found.
  size_t FindCommand(std::string_view segment, size_t fromRow, size_t& at, size_t skipAt = 0,
                     size_t skipSize = 0) const;
  // Tells the observer which command a segment runs and what else it holds.
  void ObserveCommand(std::string_view segment, size_t row, size_t at) const;
  int32_t ReadField(std::string_view segment, std::string_view field) const;
  // The two rules that carry out a pending page break: one where text, one where a command
  // carries it.
  void ApplyTextPageBreakRule();
  void ApplyCommandPageBreakRule();
  // A field of L or ST ends at the close delimiter, or at the end when there is none.
  std::string_view UpToClose(std::string_view text) const;

  bool PrintingEnabled = false;
  bool SuppressFirstPageBreak = true;
  bool CommandCarryPending = false;
  std::string CommandCarry;
  bool PageBreakPending = false;
  std::string OpenDelimiter;
  std::string CloseDelimiter;

  enum class Command {
    StartReport,
    TabStops,
    Bold,
    Advance,
    Small,
    SmallBold,
    Tab,
    PageBreak,
    Underline,
    UnderlineOff,
    RaiseBaseline,
    LowerBaseline,
    ResetBaseline,
    BoxOn,
    BoxOff,
    Large,
    Normal,
    Nothing
  };
  std::vector<std::pair<std::string, Command>> CommandTable;
  std::array<std::string, 2> PageBreakPatterns;

  // The held command joined with the next line; the rest handed back may point into it.
  std::string JoinedText;

  TReportObserver* Observer = nullptr;
};
