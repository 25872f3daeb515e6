// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How ReadNumber took a field, for a listener that checks the markup.
struct NumberReading {
  bool Digits = false;      // the field holds at least one digit of its base
  bool OutOfRange = false;  // its digits give more than 32 bits hold
};

// A command segment and what the interpreter made of it.
struct CommandChoice {
  std::string_view Segment;
  // The pattern of the command carried out; empty when none matched.
  std::string_view Carried;
  // Patterns of further commands the segment holds, which are not carried out.
  std::vector<std::string_view> Ignored;
  // For a segment that matches nothing: the command its upper-case form would run, as the game
  // master would write it; empty when that matches nothing either.
  std::string Suggestion;
};

// Hears the interpreter's decisions as it makes them; the markup check is one. Printing runs
// without one and pays nothing for it. Texts and segments handed over lie in the line last read,
// or in the held command joined with it.
class TReportObserver {
 public:
  virtual ~TReportObserver() = default;

  // The marker line, counted from 1, and where its "STARTREP" starts in it.
  virtual void MarkerFound(int lineNumber, std::string_view line, size_t at) = 0;
  virtual void NoMarkerLine() = 0;
  // Every line of the report, in order, as ProcessLine is given it.
  virtual void LineRead(std::string_view line) = 0;
  // Text is followed by a command: the text before the open delimiter, and the rest from it on.
  virtual void TextBeforeCommand(std::string_view text, std::string_view fromOpen) = 0;
  // The held command (its first heldSize characters) joined with the line just read.
  virtual void CommandJoined(std::string_view joined, size_t heldSize) = 0;
  // A command with no close delimiter on its line, held for the next one.
  virtual void CommandHeld(std::string_view held) = 0;
  virtual void CommandChosen(const CommandChoice& choice) = 0;
  // The first STARTREP command: what came before it was the e-mail header.
  virtual void PrintingStarted() = 0;
  // A field of L or ST read as a number.
  virtual void FieldRead(std::string_view segment, std::string_view field, int32_t value,
                         const NumberReading& reading) = 0;
  // An ST command listing more stops than the table holds.
  virtual void TabStopsDropped(std::string_view segment, size_t listed) = 0;
  // The end of the report; a command still held there is dropped.
  virtual void ReportEnded(bool commandHeld) = 0;
};
