// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Interpreter.h"

#include "engine/CustomPrinters.h"
#include "platform/ReportCharacters.h"
#include "reading/MarkerLine.h"
#include "reading/TextFile.h"
#include "report/ReportNumber.h"
#include "report/ReportObserver.h"

// Learns a report's two delimiters from its marker line, then turns each line into printed text
// and engine calls. FindDelimiters must succeed before BeginReport, which builds the command
// patterns from the delimiters; ProcessLine then alternates between PrintLeadingText and
// ProcessCommands until the line is used up. Three things carry over from line to line: a command
// still lacking its close delimiter, a page break not yet carried out, and whether printing has
// been switched on.
bool TCommandInterpreter::FindDelimiters(TTextFile& file) {
  bool found = false;
  std::string line;
  int lineNumber = 0;
  while (!found && !file.Eof()) {
    file.ReadLn(line);
    ++lineNumber;
    const size_t at = MarkerPosition(line);
    if (at == std::string::npos) continue;
    // A delimiter is a character, carried ones whole, so it matches only a whole character.
    const size_t open = CharacterStart(line, at - 1);
    // With the marker at 5 and a one-byte character before it, `open` is 4 and one byte is taken.
    OpenDelimiter.assign(line, open, at - open);
    const size_t after = at + Marker.size();
    // Empty when the marker ends the line; ProcessCommands then finds no close at all and holds
    // each command.
    CloseDelimiter =
        after < line.size() ? line.substr(after, CharacterAt(line, after).Length) : std::string();
    found = true;
    if (Observer) Observer->MarkerFound(lineNumber, line, at);
  }
  // Rewinds whether or not a marker was found, so that the marker line itself is later processed
  // as a command.
  file.Reset();
  return found;
}

void TCommandInterpreter::BeginReport() {
  BuildCommandTable();
  SuppressFirstPageBreak = true;
  PrintingEnabled = false;
  // The held text need not be cleared, since it is read only while this flag is set.
  CommandCarryPending = false;
  PageBreakPending = false;
}

// A command still held and a page break still pending are dropped here, so a break at the very end
// adds no empty page.
void TCommandInterpreter::EndReport() {
  if (Observer) Observer->ReportEnded(CommandCarryPending);
}

// With [ and ] as delimiters, "ab[P]cd" prints "ab", marks a page break, then settles that break
// before printing "cd". An empty line does nothing to a held command, which goes on waiting.
void TCommandInterpreter::ProcessLine(std::string_view line) {
  if (Observer) Observer->LineRead(line);
  std::string_view rest = line;
  while (!rest.empty()) {
    if (CommandCarryPending) {
      rest = ProcessCommands(rest);
    } else {
      rest = PrintLeadingText(rest);
      if (!rest.empty()) rest = ProcessCommands(rest);
    }
  }
}

// The first break that meets text while printing is on starts no page and uses up the suppression.
// With printing off the break is dropped and the suppression kept.
void TCommandInterpreter::ApplyTextPageBreakRule() {
  if (!PageBreakPending) return;
  if (PrintingEnabled) {
    if (SuppressFirstPageBreak)
      SuppressFirstPageBreak = false;
    else
      CustomPrinters::StartNewPage();
  }
  PageBreakPending = false;
}

// Unlike the text rule, this neither consults nor clears the suppression, so even the first break
// starts a page here.
void TCommandInterpreter::ApplyCommandPageBreakRule() {
  if (!PageBreakPending) return;
  if (PrintingEnabled) CustomPrinters::StartNewPage();
  PageBreakPending = false;
}

std::string_view TCommandInterpreter::PrintLeadingText(std::string_view text) {
  const size_t open = FindOutsideCarried(text, OpenDelimiter);
  if (open == std::string_view::npos) {
    ApplyTextPageBreakRule();
    if (PrintingEnabled) CustomPrinters::PrintText(text);
    return {};
  }
  if (Observer) Observer->TextBeforeCommand(text.substr(0, open), text.substr(open));
  // A line that begins with a command leaves a pending break to that command.
  if (open > 0) ApplyTextPageBreakRule();
  if (PrintingEnabled) CustomPrinters::PrintText(text.substr(0, open));
  return text.substr(open);
}

std::string_view TCommandInterpreter::ProcessCommands(std::string_view text) {
  std::string_view work = text;
  if (!CommandCarryPending && !work.starts_with(OpenDelimiter)) return work;
  for (;;) {
    // A held "[L.1" followed by the line "2.3]abc" joins to "[L.12.3]abc": the segment is
    // "[L.12.3]" and "abc" goes back to be printed. JoinedText must stay unchanged while that rest
    // is in use; holding another command returns an empty rest, so it does.
    if (CommandCarryPending) {
      std::string joined;
      joined.reserve(CommandCarry.size() + text.size());
      joined.append(CommandCarry).append(text);
      JoinedText = std::move(joined);
      work = JoinedText;
      CommandCarryPending = false;
      if (Observer) Observer->CommandJoined(JoinedText, CommandCarry.size());
    }
    const size_t close =
        CloseDelimiter.empty() ? std::string_view::npos : FindOutsideCarried(work, CloseDelimiter);
    // If "[L.1" is held and the next line is "2.", the joined "[L.12." is cut to "[L", two being
    // the new line's length.
    if (close == std::string_view::npos) {
      if (Observer) Observer->CommandHeld(work);
      // Still open after a second line end, the held text is cut to the length of the line just
      // read.
      CommandCarry.assign(work.substr(0, text.size()));
      CommandCarryPending = true;
      return {};
    }
    const std::string_view segment = work.substr(0, close + CloseDelimiter.size());
    CarryOutCommand(segment);
    work.remove_prefix(segment.size());
    if (work.empty()) return {};
    if (!work.starts_with(OpenDelimiter)) return work;
  }
}

// Order matters, since FindCommand takes the first row that matches: the marker must precede ST,
// whose prefix it holds. L and ST leave out the close delimiter because parameters may follow.
void TCommandInterpreter::BuildCommandTable() {
  const auto full = [this](std::string_view letters) {
    return std::string(OpenDelimiter).append(letters).append(CloseDelimiter);
  };
  const auto prefix = [this](std::string_view letters) {
    return std::string(OpenDelimiter).append(letters);
  };
  CommandTable = {
      {full(Marker), Command::StartReport},
      {prefix("ST"), Command::TabStops},
      {full("B"), Command::Bold},
      {prefix("L"), Command::Advance},
      {full("C"), Command::Small},
      {full("Z"), Command::SmallBold},
      {full("T"), Command::Tab},
      {full("P"), Command::PageBreak},
      {full("DU"), Command::PageBreak},
      {full("U"), Command::Underline},
      {full("UC"), Command::UnderlineOff},
      {full("SU"), Command::RaiseBaseline},
      {full("SB"), Command::LowerBaseline},
      {full("SC"), Command::ResetBaseline},
      {full("BX"), Command::BoxOn},
      {full("BC"), Command::BoxOff},
      {full("X"), Command::Large},
      {full("E"), Command::Normal},
      {full(":"), Command::Nothing},
  };
  PageBreakPatterns = {full("P"), full("DU")};
}

// The row decides before the position does. In "[L.2[B]" the bold row is tried before the advance
// row, so Bold is chosen at offset 4 although "[L" stands at 0.
size_t TCommandInterpreter::FindCommand(std::string_view segment, size_t fromRow, size_t& at,
                                        size_t skipAt, size_t skipSize) const {
  for (size_t row = fromRow; row < CommandTable.size(); ++row) {
    const std::string& pattern = CommandTable[row].first;
    for (size_t found = FindOutsideCarried(segment, pattern); found != std::string_view::npos;
         found = FindOutsideCarried(segment, pattern, found + 1)) {
      if (found >= skipAt && found + pattern.size() <= skipAt + skipSize) continue;
      at = found;
      return row;
    }
  }
  return CommandTable.size();
}

void TCommandInterpreter::ObserveCommand(std::string_view segment, size_t row, size_t at) const {
  CommandChoice choice;
  choice.Segment = segment;
  if (row < CommandTable.size()) {
    // Patterns inside the one carried out are part of it: the marker holds the prefix of ST.
    const std::string& carried = CommandTable[row].first;
    choice.Carried = carried;
    // Every pattern begins with the open delimiter, so a segment with no other one holds no
    // other command: most segments, which need no second search.
    const bool otherOpen =
        FindOutsideCarried(segment, OpenDelimiter) != at ||
        FindOutsideCarried(segment, OpenDelimiter, at + 1) != std::string_view::npos;
    // Earlier rows need no look, as one that matched would have been chosen. In "[L.2[B]" this
    // lists "[L".
    size_t other = 0;
    for (size_t next = otherOpen ? FindCommand(segment, row + 1, other, at, carried.size())
                                 : CommandTable.size();
         next < CommandTable.size();
         next = FindCommand(segment, next + 1, other, at, carried.size()))
      choice.Ignored.push_back(CommandTable[next].first);
  } else {
    // Only a to z change, byte for byte, so offsets found in `upper` hold for the segment too.
    // "[st.5.x]" matches "[ST" and yields the suggestion "[ST.5.x]".
    std::string upper(segment);
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    size_t found = 0;
    const size_t match = FindCommand(upper, 0, found);
    if (match < CommandTable.size()) {
      // From the command on, with its letters as the pattern has them and the rest as written.
      choice.Suggestion.assign(segment.substr(found));
      const size_t letters = CommandTable[match].first.size();
      choice.Suggestion.replace(0, letters, upper, found, letters);
    }
  }
  Observer->CommandChosen(choice);
}

// A pending break is settled before the command runs, unless the segment holds another break:
// "[P][P]" therefore makes one break, not two.
void TCommandInterpreter::CarryOutCommand(std::string_view segment) {
  using namespace CustomPrinters;
  if (FindOutsideCarried(segment, PageBreakPatterns[0]) == std::string_view::npos &&
      FindOutsideCarried(segment, PageBreakPatterns[1]) == std::string_view::npos)
    ApplyCommandPageBreakRule();

  size_t at = 0;
  const size_t row = FindCommand(segment, 0, at);
  if (Observer) ObserveCommand(segment, row, at);
  // An unknown command does nothing, but its text is consumed rather than printed.
  const Command command = row < CommandTable.size() ? CommandTable[row].second : Command::Nothing;
  switch (command) {
    case Command::StartReport:
      if (Observer && !PrintingEnabled) Observer->PrintingStarted();
      // The switch governs only text and page breaks; other commands reach the engine even before
      // it. A break pending from before the marker has already been dropped above.
      PrintingEnabled = true;
      break;
    case Command::TabStops:
      DoTabStopsCommand(segment);
      break;
    case Command::Bold:
      SetBold();
      SetLargeFont();
      break;
    case Command::Advance:
      DoAdvanceCommand(segment);
      break;
    case Command::Small:
      SetSmallFont();
      break;
    case Command::SmallBold:
      SetSmallFont();
      SetBold();
      break;
    case Command::Tab:
      DoTabCommand();
      break;
    case Command::PageBreak:
      PageBreakPending = true;
      break;
    case Command::Underline:
      UnderlineOn();
      break;
    case Command::UnderlineOff:
      UnderlineOff();
      break;
    case Command::RaiseBaseline:
      RaiseBaseline();
      break;
    case Command::LowerBaseline:
      LowerBaseline();
      break;
    case Command::ResetBaseline:
      ResetBaseline();
      break;
    case Command::BoxOn:
      BoxDrawingOn();
      break;
    case Command::BoxOff:
      BoxDrawingOff();
      break;
    case Command::Large:
      SetLargeFont();
      break;
    case Command::Normal:
      SetNormalFont();
      break;
    case Command::Nothing:
      break;
  }
}

std::string_view TCommandInterpreter::UpToClose(std::string_view text) const {
  if (CloseDelimiter.empty()) return text;
  return text.substr(0, FindOutsideCarried(text, CloseDelimiter));
}

// "[L]" gives a new line, "[L.3]" one line of height 3, and "[L.12.3]" three lines of height 12.
// The height is written first but passed second; reading it in a statement of its own lets the
// observer hear the fields in written order.
void TCommandInterpreter::DoAdvanceCommand(std::string_view segment) {
  const size_t dot = segment.find('.');
  if (dot == std::string_view::npos) {
    CustomPrinters::NewLine();
    return;
  }
  const std::string_view parameters = segment.substr(dot + 1);
  const size_t second = parameters.find('.');
  if (second == std::string_view::npos) {
    CustomPrinters::AdvanceLines(1, ReadField(segment, UpToClose(parameters)));
    return;
  }
  const int32_t height = ReadField(segment, parameters.substr(0, second));
  CustomPrinters::AdvanceLines(ReadField(segment, UpToClose(parameters.substr(second + 1))),
                               height);
}

int32_t TCommandInterpreter::ReadField(std::string_view segment, std::string_view field) const {
  if (!Observer) return ReadNumber(field);
  NumberReading reading;
  const int32_t value = ReadNumber(field, &reading);
  Observer->FieldRead(segment, field, value, reading);
  return value;
}

// The old stops go first, so "[ST]" alone leaves none. "[ST.5.10]" adds 5, then 10; only the last
// field is cut at the close delimiter.
void TCommandInterpreter::DoTabStopsCommand(std::string_view segment) {
  CustomPrinters::ClearTabStops();
  const size_t dot = segment.find('.');
  if (dot == std::string_view::npos) return;
  std::string_view list = segment.substr(dot + 1);
  for (size_t listed = 1;; ++listed) {
    const size_t next = list.find('.');
    if (next == std::string_view::npos) {
      CustomPrinters::AddTabStop(ReadField(segment, UpToClose(list)));
      // `listed` now equals the number of fields. All were handed to AddTabStop, and the count
      // serves only the observer.
      if (Observer && listed > size_t(CustomPrinters::MaxTabStops))
        Observer->TabStopsDropped(segment, listed);
      return;
    }
    CustomPrinters::AddTabStop(ReadField(segment, list.substr(0, next)));
    list.remove_prefix(next + 1);
  }
}

void TCommandInterpreter::DoTabCommand() { CustomPrinters::MoveToNextTabStop(); }
