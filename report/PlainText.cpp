// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/PlainText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CustomPrinters.h"
#include "platform/Printer.h"
#include "platform/ReportCharacters.h"
#include "reading/ReportDecoder.h"
#include "reading/TextFile.h"

namespace {

constexpr size_t TabCells = 8;

// A piece of a line up to a form feed, its tabs turned into the blanks that reach the next stop.
// `column` is the cell the piece starts at, and where it ends on return.
void ExpandTabs(std::string_view piece, size_t& column, std::string& out) {
  out.clear();
  for (size_t at = 0; at < piece.size(); ++at) {
    const char c = piece[at];
    if (c == '\t') {
      const size_t blanks = TabCells - column % TabCells;
      out.append(blanks, ' ');
      column += blanks;
    } else if (c == CharacterMark) [[unlikely]] {
      // A character beyond the code page takes its own cells.
      const ReportCharacter carried = CharacterAt(piece, at);
      out.append(piece.substr(at, carried.Length));
      column += size_t(CellsOf(carried));
      at += carried.Length - 1;
    } else {
      out += c;
      ++column;
    }
  }
}

// Trailing blanks print nothing, so they make no line too wide.
std::string_view DrawnPart(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Reads a message's header block, up to and with its empty line.
std::string HeaderBlock(TTextFile& file) {
  std::string header;
  std::string line;
  while (!file.Eof()) {
    file.ReadLn(line);
    if (line.empty()) break;
    header.append(line).append("\n");
  }
  return header;
}

class PlainLayout {
 public:
  // The widest line at the current font, in device units.
  static int64_t WidestLine(const std::vector<std::string>& header, TTextFile& file);
  void PrintLine(std::string_view line);

 private:
  void PrintPiece(std::string_view text);
  // A form feed's page begins: text is coming.
  void StartHeldPage();

  std::string Expanded;
  bool PageBreakPending = false;
  int HeldLines = 0;  // line ends seen while a page break is pending
  bool PrintedOnPage = false;
};

int64_t PlainLayout::WidestLine(const std::vector<std::string>& header, TTextFile& file) {
  const FontMetrics metrics = Printer()->Canvas.CurrentMetrics();
  std::string expanded;
  int64_t widest = 0;
  const auto measure = [&](std::string_view line) {
    size_t column = 0;
    for (size_t start = 0; start <= line.size();) {
      const size_t feed = std::min(line.find('\f', start), line.size());
      ExpandTabs(line.substr(start, feed - start), column, expanded);
      const int64_t width = TextExtent(metrics, DrawnPart(expanded));
      if (width > widest) widest = width;
      // A form feed starts the rest of its line on a page of its own, at the margin.
      column = 0;
      start = feed + 1;
    }
  };
  for (const std::string& line : header) measure(line);
  std::string line;
  while (!file.Eof()) {
    file.ReadLn(line);
    measure(line);
  }
  return widest;
}

void PlainLayout::PrintLine(std::string_view line) {
  size_t column = 0;
  bool fed = false;
  for (size_t start = 0; start <= line.size();) {
    const size_t feed = std::min(line.find('\f', start), line.size());
    ExpandTabs(line.substr(start, feed - start), column, Expanded);
    PrintPiece(Expanded);
    if (feed == line.size()) break;
    PageBreakPending = true;
    HeldLines = 0;
    column = 0;
    fed = true;
    start = feed + 1;
  }
  // The end of a form feed's own line is the page's end; empty lines after it wait for the text.
  if (!PageBreakPending)
    CustomPrinters::NewLine();
  else if (!fed)
    ++HeldLines;
}

void PlainLayout::StartHeldPage() {
  if (PrintedOnPage) CustomPrinters::StartNewPage();
  PrintedOnPage = false;
  for (; HeldLines > 0; --HeldLines) CustomPrinters::NewLine();
  PageBreakPending = false;
}

void PlainLayout::PrintPiece(std::string_view text) {
  text = DrawnPart(text);
  if (text.empty()) return;
  if (PageBreakPending) StartHeldPage();
  PrintedOnPage = true;
  // The engine's text output cuts at "#" to print the pound sign the markup means by it; a word
  // that holds one goes to the wrapping output whole, which prints every byte as it stands.
  for (size_t hash = text.find('#'); hash != std::string_view::npos; hash = text.find('#')) {
    const size_t blank = text.find_last_of(' ', hash);
    const size_t wordStart = blank == std::string_view::npos ? 0 : blank + 1;
    const size_t wordEnd = std::min(text.find(' ', hash), text.size());
    CustomPrinters::PrintText(text.substr(0, wordStart));
    CustomPrinters::PrintWrappedRun(text.data() + wordStart,
                                    static_cast<int32_t>(wordEnd - wordStart));
    text.remove_prefix(wordEnd);
  }
  CustomPrinters::PrintText(text);
}

}  // namespace

void PrintPlainText(TTextFile& file, bool message, const CustomPrinters::EngineState& state) {
  file.Reset();
  std::vector<std::string> header;
  if (message) {
    header = MessageHeaderLines(HeaderBlock(file));
    header.emplace_back();
  }
  // One size for the whole report, chosen before its first line prints.
  CustomPrinters::SetNormalFont();
  const int64_t room = static_cast<int64_t>(state.PrintableWidth) - state.LeftMargin;
  if (PlainLayout::WidestLine(header, file) > room) CustomPrinters::SetSmallFont();
  file.Reset();
  if (message) HeaderBlock(file);
  PlainLayout layout;
  for (const std::string& line : header) layout.PrintLine(line);
  std::string line;
  while (!file.Eof()) {
    file.ReadLn(line);
    layout.PrintLine(line);
  }
}
