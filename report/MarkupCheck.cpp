// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/MarkupCheck.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/CustomPrinters.h"
#include "platform/Cp1252.h"
#include "platform/Printable.h"
#include "platform/Printer.h"
#include "platform/ReportCharacters.h"

namespace {

using Kind = MarkupFinding::Kind;

// Enough of a segment to find it by in the report.
constexpr size_t QuoteLength = 60;

// An empty view is turned down first, so a default one with a null pointer is not compared. The
// end is exclusive: of a view of 5 bytes, offset 4 is within and offset 5 is not.
bool Within(const char* at, std::string_view text) {
  return !text.empty() && at >= text.data() && at < text.data() + text.size();
}

// Report text as it reads; control characters would move the cursor or ring the bell of the
// terminal showing it.
QString Letters(std::string_view bytes) { return EscapeControls(Cp1252ToQString(bytes)); }

QString SeverityName(Kind kind) {
  switch (kind) {
    case Kind::Error:
      return QStringLiteral("error");
    case Kind::Warning:
      return QStringLiteral("warning");
    // Note leaves the switch for the return below it, which also gives any other value a name.
    case Kind::Note:
      break;
  }
  return QStringLiteral("note");
}

// A JSON string: quotes and backslashes escaped, and every control character, C1 and DEL
// included, as \u00XX, so that no reader of the line is steered by the report's bytes.
QString JsonString(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('"');
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'"' || u == u'\\') {
      out += QLatin1Char('\\');
      out += c;
    } else if (u < 0x20 || (u >= 0x7f && u <= 0x9f)) {
      out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  out += QLatin1Char('"');
  return out;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
// A character of a word, the letters of code page 1252 included.
bool IsWordCharacter(char c) {
  // Where char is signed, a letter above 0x7F is negative and would fail the comparison with 0xC0.
  // 0xD7 and 0xF7 are the multiplication and division signs, which stand among the letters.
  const auto u = static_cast<unsigned char>(c);
  return IsAsciiAlnum(c) || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

}  // namespace

// The result points into the constant table, so it stays valid for the whole run. Names are
// compared exactly, case included.
const FindingKind* FindFindingKind(std::string_view name) {
  for (const FindingKind& kind : FindingKinds)
    if (kind.Name == name) return &kind;
  return nullptr;
}

QString MarkupFinding::Format(const QString& file) const {
  QString text = file;
  // A finding that belongs to no line goes without a position: "FILE: error: TEXT" instead of
  // "FILE:12:5: error: TEXT".
  if (Line > 0) text += QStringLiteral(":%1:%2").arg(Line).arg(Column);
  text += QStringLiteral(": ") + SeverityName(Severity) + QStringLiteral(": ");
  if (Message) text += QStringLiteral("message %1: ").arg(*Message);
  return text + Text;
}

QString MarkupFinding::Json(const QString& file) const {
  // The message goes in as a bare number or null, the strings through JsonString, which adds their
  // quotes.
  return QStringLiteral(
             "{\"file\":%1,\"message\":%2,\"line\":%3,\"column\":%4,\"kind\":%5,"
             "\"severity\":%6,\"text\":%7}")
      .arg(JsonString(file), Message ? QString::number(*Message) : QStringLiteral("null"))
      .arg(Line)
      .arg(Line > 0 ? Column : 0)
      .arg(JsonString(QString::fromLatin1(Name.data(), qsizetype(Name.size()))),
           JsonString(SeverityName(Severity)), JsonString(Text));
}

// Counted afresh from Found on each call. Findings still parked in HeaderLine or HeaderGlyphs are
// not part of it until PrintingStarted moves them over.
int TMarkupCheck::Errors() const {
  return int(std::count_if(Found.begin(), Found.end(),
                           [](const MarkupFinding& f) { return f.Severity == Kind::Error; }));
}

int TMarkupCheck::Warnings() const {
  return int(std::count_if(Found.begin(), Found.end(),
                           [](const MarkupFinding& f) { return f.Severity == Kind::Warning; }));
}

int TMarkupCheck::Notes() const {
  return int(std::count_if(Found.begin(), Found.end(),
                           [](const MarkupFinding& f) { return f.Severity == Kind::Note; }));
}

QString TMarkupCheck::Quoted(std::string_view bytes) {
  const std::string_view shown = FirstCharacters(bytes, QuoteLength);
  QString text = Letters(shown);
  // FirstCharacters hands back a shorter view when it cut something, so comparing the sizes tells
  // whether the dots are due.
  if (bytes.size() > shown.size()) text += QStringLiteral("...");
  return QLatin1Char('"') + text + QLatin1Char('"');
}

// Stamps the current message on the finding. The name is kept as a view and not copied, so it has
// to outlive the finding; the callers here pass string literals.
void TMarkupCheck::Add(Kind kind, Place place, std::string_view name, const QString& text) {
  Found.push_back(MarkupFinding{kind, place.Line, place.Column, Message, text, name});
}

void TMarkupCheck::Refused(const QString& message) {
  Add(Kind::Error, Place{}, "refused", message);
}

// Found keeps the findings of earlier messages. Hopeless is cleared because each message brings
// its own delimiters, and LineNumber goes to 0 because LineRead counts up before it uses the
// number.
void TMarkupCheck::StartMessage(std::optional<int> number) {
  Message = number;
  Hopeless = false;
  InHeader = true;
  LineNumber = 0;
}

// Works by address, so the pointer has to come from the very text that LineRead or CommandJoined
// handed over, not from a copy. A pointer into neither gives column 1 of the current line.
TMarkupCheck::Place TMarkupCheck::PlaceOf(const char* at) const {
  // Columns count characters, a carried one as one.
  if (Within(at, Line))
    return {LineNumber, int(CharacterCount(Line.substr(0, size_t(at - Line.data())))) + 1};
  if (Within(at, Joined)) {
    const size_t offset = size_t(at - Joined.data());
    // The held part was read from an earlier line, so it stands where the command began. What
    // follows it is counted from the join: with 5 bytes held, offset 7 has two plain characters
    // before it on the new line and is column 3.
    if (offset < JoinedHeld) return HeldAt;
    return {LineNumber, int(CharacterCount(Joined.substr(JoinedHeld, offset - JoinedHeld))) + 1};
  }
  return {LineNumber, 1};
}

// The following address is tested before it is read, so the last character of a view yields 0 and
// nothing past the end is touched.
char TMarkupCheck::After(const char* at) const {
  if (Within(at, Line)) return Within(at + 1, Line) ? at[1] : '\0';
  if (Within(at, Joined)) return Within(at + 1, Joined) ? at[1] : '\0';
  return '\0';
}

std::string TMarkupCheck::Pattern(std::string_view letters) const {
  return std::string(Open).append(letters).append(Close);
}

// Takes both delimiters from around STARTREP; at is the offset of its S and must be at least 1. In
// "<STARTREP>" at is 1 and after is 9, which gives "<" and ">".
void TMarkupCheck::MarkerFound(int lineNumber, std::string_view line, size_t at) {
  constexpr std::string_view Marker = "STARTREP";
  // The byte before STARTREP may be the last of a carried character, so its start is looked up and
  // Open takes the whole character, which can be several bytes.
  const size_t open = CharacterStart(line, at - 1);
  Open.assign(line.substr(open, at - open));
  const Place marker{lineNumber, int(CharacterCount(line.substr(0, open))) + 1};
  const size_t after = at + Marker.size();
  Close = after < line.size() ? std::string(1, line[after]) : std::string();
  // Built once here and compared with Carried later. With "<" and ">" these are "<P>" and "<DU>";
  // the stops pattern "<ST" has no close delimiter, since numbers follow it.
  BreakPatterns = {Pattern("P"), Pattern("DU")};
  StopsPattern = Open + "ST";
  if (after >= line.size()) {
    Add(Kind::Error, marker, "no-close-delimiter",
        QStringLiteral("the marker line ends with STARTREP, so there is no close delimiter: no "
                       "command is ever closed and nothing prints"));
    // Makes the other handlers return early, so this error is not followed by findings about
    // commands that cannot work.
    Hopeless = true;
  } else if (line.substr(after, CharacterAt(line, after).Length) == Open) {
    Add(Kind::Error, marker, "same-delimiters",
        QStringLiteral("the open and the close delimiter are the same character, %1: no command "
                       "is ever recognised and nothing prints")
            .arg(Quoted(Open)));
    Hopeless = true;
  } else if (at >= 4 && line.substr(at - 4, 4) == "&lt;" && line.substr(after, 4) == "&gt;") {
    Add(Kind::Warning, marker, "html-escaped",
        QStringLiteral("the markup is escaped as HTML (&lt;STARTREP&gt;): the report went out as "
                       "HTML, not as plain text"));
  }
}

void TMarkupCheck::NoMarkerLine() {
  Add(Kind::Error, Place{}, "no-marker",
      QStringLiteral("no marker line: no line holds STARTREP after its first character"));
}

// Line is a view, not a copy, so the text has to stay alive while later calls point into it.
// Joined is reset here, so CommandJoined has to come after the LineRead of its line. Clearing the
// header lists drops what the previous line parked, so that just the marker line's findings can
// count.
void TMarkupCheck::LineRead(std::string_view line) {
  ++LineNumber;
  HeaderLine.clear();
  HeaderGlyphs.clear();
  Line = line;
  Joined = {};
  JoinedHeld = 0;
  // Without a CharacterMark byte there is no carried character, and the walk over the line is
  // spared.
  if (Hopeless || !std::memchr(line.data(), CharacterMark, line.size())) return;
  PrintDevice* device = Printer()->Device();
  // The offset moves by bytes and the column by characters, so a carried character of several
  // bytes takes up one column.
  for (size_t at = 0, column = 1; at < line.size(); ++column) {
    const ReportCharacter c = CharacterAt(line, at);
    at += c.Length;
    if (!c.Carried || !device) continue;
    // The device is asked once for each code and the answer kept in Drawn. A missing glyph is
    // still reported wherever the character occurs.
    auto [known, fresh] = Drawn.try_emplace(c.Code, true);
    if (fresh) known->second = device->HasGlyph(c.Code);
    if (known->second) continue;
    const MarkupFinding finding{
        Kind::Warning,
        LineNumber,
        int(column),
        Message,
        QStringLiteral("U+%1 has no glyph in any installed font; it prints as ?")
            .arg(QString::number(uint(c.Code), 16).toUpper().rightJustified(4, QLatin1Char('0'))),
        "no-glyph"};
    // Header text is not printed; the marker line is, from its STARTREP command on.
    (InHeader ? HeaderGlyphs : Found).push_back(finding);
  }
}

void TMarkupCheck::TextBeforeCommand(std::string_view text, std::string_view fromOpen) {
  // The limits concern a whole line; the rest of a line after a command is a part of it.
  if (Hopeless || text.data() != Line.data()) return;
  // Marks where this call's findings begin, so that those of a header line can be taken out of
  // Found again below.
  const size_t before = Found.size();
  const size_t textCharacters = CharacterCount(text), fromOpenCharacters = CharacterCount(fromOpen);
  // The two parts are measured apart, each against 255: a line with 255 characters before the
  // delimiter and 255 from it on raises nothing, while 256 in either part does.
  if (textCharacters > LineLimit)
    Add(Kind::Warning, PlaceOf(text.data()), "long-line",
        QStringLiteral("%1 characters before the line's first %2, more than the %3 a line may "
                       "hold there")
            .arg(textCharacters)
            .arg(Quoted(Open))
            .arg(LineLimit));
  if (fromOpenCharacters > LineLimit)
    Add(Kind::Warning, PlaceOf(fromOpen.data()), "long-line",
        QStringLiteral("%1 characters from the line's first %2 on, more than the %3 a line may "
                       "hold there")
            .arg(fromOpenCharacters)
            .arg(Quoted(Open))
            .arg(LineLimit));
  // Header text is not printed, so what a cut would take from it is no loss; unless the line is
  // the marker line, which prints from its STARTREP command on.
  if (InHeader) {
    HeaderLine.assign(Found.begin() + std::ptrdiff_t(before), Found.end());
    Found.resize(before);
  }
}

// Called while the marker line is the current line: both lists then hold findings of that line
// alone and become real ones. From here on findings go straight to Found.
void TMarkupCheck::PrintingStarted() {
  InHeader = false;
  Found.insert(Found.end(), HeaderLine.begin(), HeaderLine.end());
  HeaderLine.clear();
  Found.insert(Found.end(), HeaderGlyphs.begin(), HeaderGlyphs.end());
  HeaderGlyphs.clear();
}

void TMarkupCheck::CommandJoined(std::string_view joined, size_t heldSize) {
  Joined = joined;
  JoinedHeld = heldSize;
  if (Hopeless || InHeader || HeldTooLong) return;
  const size_t characters = CharacterCount(joined);
  if (characters <= LineLimit) return;
  // A command may be carried over several line ends and joined again at each. The flag keeps it to
  // one finding until CommandHeld sees a new command.
  HeldTooLong = true;
  Add(Kind::Warning, HeldAt, "long-command",
      QStringLiteral("the command %1 carried over a line end is %2 characters long with the "
                     "line that follows, more than the %3 it may have")
          .arg(Quoted(HeldStart))
          .arg(characters)
          .arg(LineLimit));
}

void TMarkupCheck::CommandHeld(std::string_view held) {
  // Held again after a join, it is the same command: it keeps where it began.
  if (Within(held.data(), Joined) && size_t(held.data() - Joined.data()) < JoinedHeld) return;
  // The place and the opening words are taken now, because the next LineRead replaces the views
  // they come from.
  HeldAt = PlaceOf(held.data());
  // One character more than Quoted shows, so that it still sees a longer text and adds the dots.
  HeldStart.assign(FirstCharacters(held, QuoteLength + 1));
  HeldTooLong = false;
}

// Has to run before the engine carries the command out: the font, box, tab and page handlers blame
// CommandAt and Carried for what they hear.
void TMarkupCheck::CommandChosen(const CommandChoice& choice) {
  if (Hopeless) return;
  CommandAt = PlaceOf(choice.Segment.data());
  Carried.assign(choice.Carried);
  // A page break asked for waits for what comes next; a run of them is one break, and anything
  // else carries it out.
  if (Carried == BreakPatterns[0] || Carried == BreakPatterns[1]) {
    // In a run such as "<P><P>" the place of the first stays, as the run makes one break.
    if (!BreakRequested) BreakAt = CommandAt;
    BreakRequested = true;
  } else {
    // An unknown command lands here too, with an empty pattern.
    BreakRequested = false;
  }
  if (choice.Carried.empty()) {
    // An address in angle brackets, say: the header is the mail program's, not the markup.
    if (InHeader) return;
    QString text = QStringLiteral("unknown command %1").arg(Quoted(choice.Segment));
    if (!choice.Suggestion.empty())
      text += QStringLiteral("; did you mean %1?").arg(Letters(choice.Suggestion));
    Add(Kind::Warning, PlaceOf(choice.Segment.data()), "unknown-command", text);
    return;
  }
  // Past this point the segment held several patterns, of which one was carried out.
  if (choice.Ignored.empty()) return;
  QStringList others;
  for (const std::string_view pattern : choice.Ignored) others << Letters(pattern);
  Add(Kind::Warning, PlaceOf(choice.Segment.data()), "two-commands",
      QStringLiteral("%1 holds %2 and also %3; only %2 is carried out")
          .arg(Quoted(choice.Segment), Letters(choice.Carried), others.join(QStringLiteral(", "))));
}

void TMarkupCheck::FieldRead(std::string_view segment, std::string_view field, int32_t value,
                             const NumberReading& reading) {
  if (Hopeless) return;
  // Kept for TabStopAdded, which is given no text and reports a stop off the page at this field.
  FieldAt = PlaceOf(field.data());
  // An empty field reads as 0 by the format's own rule, and "<ST.5.>" uses that on purpose.
  if (!reading.Digits && !field.empty())
    Add(Kind::Warning, PlaceOf(segment.data()), "no-digits",
        QStringLiteral("the field %1 of %2 holds no digits and reads as 0")
            .arg(Quoted(field), Quoted(segment)));
  if (reading.OutOfRange)
    Add(Kind::Warning, PlaceOf(segment.data()), "out-of-range",
        QStringLiteral("the number %1 in %2 is out of the 32-bit range and reads as %3")
            .arg(Quoted(field), Quoted(segment))
            .arg(value));
  // Digits, then a comma, a semicolon or a blank, then digits again: a list separated by
  // something else than the dot, of which only the first number is read.
  if (Carried != StopsPattern || SeparatorsIn == segment.data()) return;
  bool separated = false;
  // In "10,20" the search stops at i = 2: a digit stands before it, end moves past the comma to 3,
  // and a digit follows. A trailing comma, as in "10,", does not count.
  for (size_t i = 1; i + 1 < field.size() && !separated; ++i) {
    if (!IsAsciiDigit(field[i - 1])) continue;
    size_t end = i;
    while (end < field.size() && (field[end] == ',' || field[end] == ';' || field[end] == ' '))
      ++end;
    separated = end > i && end < field.size() && IsAsciiDigit(field[end]);
  }
  if (!separated) return;
  SeparatorsIn = segment.data();
  std::string meant;
  // Rebuilds the segment with a dot for each run of separators between digits: "<ST.10, 20.30>"
  // becomes "<ST.10.20.30>". Other separators are copied as they stand.
  for (size_t i = 0; i < segment.size(); ++i) {
    const char c = segment[i];
    const bool separator = c == ',' || c == ';' || c == ' ';
    if (!separator || meant.empty() || !IsAsciiDigit(meant.back())) {
      meant += c;
      continue;
    }
    size_t end = i;
    while (end < segment.size() &&
           (segment[end] == ',' || segment[end] == ';' || segment[end] == ' '))
      ++end;
    if (end < segment.size() && IsAsciiDigit(segment[end])) {
      meant += '.';
      // One short of the next digit, because the loop's own step moves on to it.
      i = end - 1;
    } else {
      meant += c;
    }
  }
  Add(Kind::Warning, PlaceOf(segment.data()), "stop-separators",
      QStringLiteral("%1 separates its tab stops by something else than \".\": only the "
                     "first number of %2 is read; did you mean %3?")
          .arg(Quoted(segment), Quoted(field), Letters(meant)));
}

void TMarkupCheck::TabStopsDropped(std::string_view segment, size_t listed) {
  if (Hopeless) return;
  Add(Kind::Error, PlaceOf(segment.data()), "too-many-stops",
      QStringLiteral("%1 lists %2 tab stops; only the first %3 are set")
          .arg(Quoted(segment))
          .arg(listed)
          .arg(CustomPrinters::MaxTabStops));
}

void TMarkupCheck::ReportEnded(bool commandHeld) {
  if (Hopeless) return;
  // The held text is no longer at hand as a view, so the place and start saved by CommandHeld are
  // used.
  if (commandHeld)
    Add(Kind::Error, HeldAt, "open-at-end",
        QStringLiteral("the command %1 is still open at the end of the file; it and all that "
                       "follows it are not printed")
            .arg(Quoted(HeldStart)));
  if (UnderlineActive)
    Add(Kind::Warning, UnderlineOnAt, "left-on",
        QStringLiteral("the underline %1 is still on at the end of the report; end it with %2")
            .arg(Letters(Pattern("U")), Letters(Pattern("UC"))));
  if (BoxOn)
    Add(Kind::Warning, BoxOnAt, "left-on",
        QStringLiteral("box drawing %1 is still on at the end of the report; end it with %2")
            .arg(Letters(Pattern("BX")), Letters(Pattern("BC"))));
  // A first page without text is not reported, since no page break led to it.
  if (Page > 1 && !PageHasText)
    Add(Kind::Note, PageBeganAt, "empty-page",
        QStringLiteral("page %1 stays empty: nothing is printed after this page break").arg(Page));
}

// --- What the engine decides ---

int32_t TMarkupCheck::ColumnOf(int32_t x, bool roundUp) const {
  // Computed in 64 bits, so that neither the subtraction nor the rounding overflows. With a margin
  // of 100 and columns of 20, x = 165 lies 65 in: 3 rounded down, 84 / 20 = 4 rounded up.
  const int64_t from = int64_t(x) - LeftMargin;
  // The width is 0 until the first tab stop is set, and must not be divided by.
  if (ColumnWidth <= 0) return 0;
  const int64_t column = roundUp ? (from + ColumnWidth - 1) / ColumnWidth : from / ColumnWidth;
  return int32_t(column);
}

// Leaves LineY alone; a caller that knows the new top sets it.
void TMarkupCheck::ForgetLine() {
  OnLine.clear();
  UnderlineDepth = 0;
  LastBackTab = {};
}

void TMarkupCheck::RunDrawn(const Run& run) {
  if (Hopeless) return;
  // Blank runs count as text on the page and end a requested break, so this comes before the
  // return for them.
  PageHasText = true;
  BreakRequested = false;
  // An underlined blank still draws its line, so its depth is taken before blanks are left out.
  if (run.Underlined) UnderlineDepth = std::max(UnderlineDepth, run.Depth);
  if (run.Blank) return;
  // The warning waited for visible text; blanks alone do not show that the underline is missing.
  if (DropPending) {
    DropPending = false;
    Add(Kind::Warning, DropAt, "underline-dropped",
        QStringLiteral("%1 sets the whole style while the underline is on, so the text after it "
                       "is not underlined; write %1%2 to keep it, or end the underline with %3 "
                       "before it")
            .arg(Letters(DroppedBy), Letters(Pattern("U")), Letters(Pattern("UC"))));
  }
  if (run.PenY != LineY) {
    ForgetLine();
    LineY = run.PenY;
    // ForgetLine has just cleared the depth recorded above, so this run's has to be put back.
    if (run.Underlined) UnderlineDepth = run.Depth;
  }
  // Ends are kept for each baseline, so raised or lowered text is not taken for overprinting the
  // text beside it.
  auto drawn = std::find_if(OnLine.begin(), OnLine.end(),
                            [&run](const DrawnEnd& d) { return d.Baseline == run.Baseline; });
  if (drawn == OnLine.end()) {
    OnLine.push_back({run.Baseline, run.EndX});
  } else {
    // Starting exactly at the old end is no overlap. The word's address is compared so that a word
    // drawn in several runs is reported once.
    if (run.X < drawn->EndX && run.Word != OverprintedWord) {
      OverprintedWord = run.Word;
      QString text = QStringLiteral("%1 is drawn over the text already on its line")
                         .arg(Quoted(std::string_view(run.Word, size_t(run.WordCount))));
      if (LastBackTab.Valid)
        text += QStringLiteral(
                    ": %1 takes stop %2, column %3, which lies left of the text "
                    "before it (up to column %4)")
                    .arg(Letters(Pattern("T")))
                    .arg(LastBackTab.Number)
                    .arg(LastBackTab.Column)
                    .arg(ColumnOf(drawn->EndX, true));
      Add(Kind::Warning, PlaceOf(run.Word), "overprint", text);
    }
    // The furthest end is kept: a short run drawn over a long one must not hide the long one from
    // the next run.
    drawn->EndX = std::max(drawn->EndX, run.EndX);
  }
  if (run.Box) {
    // CheckBoxLetters looks at the whole word, so it runs for the word's first run alone.
    if (run.Text == run.Word) CheckBoxLetters(run);
  } else if (run.Count == 1 && run.Text[0] == '#') {
    // "#" is a separator, so a run of one "#" is the pound sign drawn for it.
    CheckPoundSign(run.Text);
  }
}

void TMarkupCheck::CheckPoundSign(const char* sign) {
  // "##" is told once, at its first "#".
  const Place at = PlaceOf(sign);
  if (Within(sign, Line) && sign > Line.data() && sign[-1] == '#') return;
  if (Within(sign, Joined) && sign > Joined.data() && sign[-1] == '#') return;
  const char next = After(sign);
  const bool lineStart = Within(sign, Line) && sign == Line.data();
  // "#" before a letter or another "#" is reported anywhere, as in "#abc". Otherwise it is
  // reported at the start of a line, as in "# title", but not before a digit: "#5" passes.
  if (!(IsAsciiLetter(next) || next == '#' || (lineStart && !IsAsciiDigit(next)))) return;
  std::string word(1, '#');
  // Gathers the letters, digits and "#" that follow, up to QuoteLength; After gives 0 at the end
  // of the line and so ends the loop too.
  for (const char* c = sign; word.size() < QuoteLength;) {
    const char following = After(c);
    if (!IsAsciiAlnum(following) && following != '#') break;
    word += following;
    ++c;
  }
  std::string printed = word;
  // 0xA3 is the pound sign in code page 1252, which Quoted decodes.
  for (char& c : printed)
    if (c == '#') c = '\xA3';
  Add(Kind::Note, at, "pound-sign",
      QStringLiteral("%1 prints as %2: # prints as \u00a3 in this markup")
          .arg(Quoted(word), Quoted(printed)));
}

void TMarkupCheck::CheckBoxLetters(const Run& run) {
  const std::string_view word(run.Word, size_t(run.WordCount));
  QStringList changed;
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (CustomPrinters::BoxDrawingChar(c) == c) continue;
    // A changed letter counts when an ASCII letter or digit stands next to it; one standing alone
    // is taken as meant for drawing.
    const bool inWord =
        (i > 0 && IsAsciiAlnum(word[i - 1])) || (i + 1 < word.size() && IsAsciiAlnum(word[i + 1]));
    const QString letter = Letters(word.substr(i, 1));
    if (inWord && !changed.contains(letter)) changed << letter;
  }
  if (changed.isEmpty()) return;
  std::string drawn(word);
  for (char& c : drawn) c = CustomPrinters::BoxDrawingChar(c);
  // Taken off the list so that it can follow "and": "a, b and c".
  const QString last = changed.takeLast();
  const QString named = changed.isEmpty()
                            ? last + QStringLiteral(" is drawn as a line")
                            : changed.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last +
                                  QStringLiteral(" are drawn as lines");
  Add(Kind::Warning, PlaceOf(run.Word), "box-letters",
      QStringLiteral("in box drawing %1 prints as %2: %3; end box drawing with %4 before text")
          .arg(Quoted(word), Quoted(drawn), named, Letters(Pattern("BC"))));
}

void TMarkupCheck::RunCut(const char* word, int32_t count, int32_t at, bool fitsALine) {
  // The word is recorded before the tests below, so a word cut more than once is judged at its
  // first cut. A cut at either end of the word splits nothing.
  if (Hopeless || word == CutWord || at <= 0 || at >= count) return;
  CutWord = word;
  // A word longer than the line is cut wherever it stands.
  if (!fitsALine || !IsWordCharacter(word[at - 1]) || !IsWordCharacter(word[at])) return;
  const std::string_view whole(word, size_t(count));
  Add(Kind::Note, PlaceOf(word), "word-cut",
      QStringLiteral("the word %1 is cut at the right edge: %2 ends the line and %3 begins the "
                     "next")
          .arg(Quoted(whole), Quoted(whole.substr(0, size_t(at))),
               Quoted(whole.substr(size_t(at)))));
}

void TMarkupCheck::TabStopAdded(int32_t number, int32_t column, int32_t x, int32_t printableWidth,
                                int32_t leftMargin, int32_t columnWidth) {
  if (Hopeless) return;
  // Kept for ColumnOf, which later findings use to turn device units into columns.
  LeftMargin = leftMargin;
  ColumnWidth = columnWidth;
  // Stop 1 begins a new list, so stops of an earlier one are dropped. Index 0 is a filler that
  // lets a stop's number serve as its index.
  if (number == 1) StopColumns.assign(1, 0);
  StopColumns.resize(size_t(number) + 1);
  StopColumns[size_t(number)] = column;
  // A stop exactly on the right edge still passes.
  if (x <= printableWidth) return;
  Add(Kind::Warning, FieldAt, "stop-off-page",
      QStringLiteral("the tab stop at column %1 lies beyond the right edge of the page, which is "
                     "%2 columns wide: %3 passes over it")
          .arg(column)
          .arg(ColumnOf(printableWidth, false))
          .arg(Letters(Pattern("T"))));
}

void TMarkupCheck::TabStopTaken(const TabMove& move) {
  if (Hopeless) return;
  if (!move.Set) {
    Add(Kind::Warning, CommandAt, "tab-past-stops",
        move.Count == 0
            ? QStringLiteral("%1 with no tab stops set: the pen stays where it is")
                  .arg(Letters(Pattern("T")))
            : QStringLiteral("%1 number %2 on this line, but only %3 set: the pen stays where "
                             "it is")
                  .arg(Letters(Pattern("T")))
                  .arg(move.Number)
                  .arg(move.Count == 1 ? QStringLiteral("1 tab stop is")
                                       : QStringLiteral("%1 tab stops are").arg(move.Count)));
    return;
  }
  if (!move.OnPage) return;  // told where the stop was set
  // A later move forward clears the record, so an overprint is blamed on a tab only if the last
  // one went backwards.
  LastBackTab = {};
  if (move.ToX < move.FromX) {
    const size_t number = size_t(move.Number);
    LastBackTab = {true, move.Number, number < StopColumns.size() ? StopColumns[number] : 0,
                   move.FromX};
  }
}

void TMarkupCheck::LineAdvanced(const char* cause, int32_t advance, int32_t tallest,
                                double layoutScale) {
  if (Hopeless) return;
  // The underline is drawn on the baseline: the next line begins on it or above it.
  if (UnderlineDepth > 0 && advance <= UnderlineDepth) {
    QString text = QStringLiteral(
                       "the line moves down %1 device units, less than the %2 of the "
                       "tallest text on the line and not below its underline, %3 "
                       "down: the underline touches the next line")
                       .arg(advance)
                       .arg(tallest)
                       .arg(UnderlineDepth);
    // A value is suggested where a command moved the line, and the scale must be positive to
    // divide by. It is rounded up to clear the tallest text: 45 units at a scale of 2 give 22.5,
    // hence "<L.23>".
    if (!cause && layoutScale > 0)
      text += QStringLiteral("; %1 or more keeps them apart")
                  .arg(Letters(
                      Pattern("L." + std::to_string(int64_t(std::ceil(tallest / layoutScale))))));
    Add(Kind::Note, cause ? PlaceOf(cause) : CommandAt, "lines-touching", text);
  }
  // With an advance of 0 the pen stays on the line, and what is drawn there can still be
  // overprinted.
  if (advance != 0) ForgetLine();
}

void TMarkupCheck::PageStarted(const char* cause, int32_t number) {
  if (Hopeless) return;
  // The text that caused the page comes first, then the first break command of a run, then the
  // last command.
  const Place at = cause ? PlaceOf(cause) : BreakRequested ? BreakAt : CommandAt;
  // Text below the bottom begins a page too, but only a page break asked for leaves one empty
  // for the report's sake: <P>, <DU> or a form feed.
  const bool askedFor = !cause || *cause == '\f';
  // PageHasText still describes the page being left, so this comes before the reset. number is the
  // new page, hence number - 1.
  if (!PageHasText && askedFor)
    Add(Kind::Note, at, "empty-page",
        QStringLiteral("page %1 is left empty: nothing is printed on it before this page break")
            .arg(number - 1));
  Page = number;
  PageHasText = false;
  BreakRequested = false;
  PageBeganAt = at;
  ForgetLine();
  LineY = 0;
}

void TMarkupCheck::FontChanged(int32_t /*size*/, TFontStyles style, bool underlineActive) {
  if (Hopeless) return;
  const bool drawsUnderline = style.Contains(fsUnderline);
  // Recorded when the underline goes on, not while it stays on, so that ReportEnded can point to
  // where it began.
  if (underlineActive && !UnderlineActive) UnderlineOnAt = CommandAt;
  // The underline is still on for the engine, but the new font lost it while the previous one had
  // it. RunDrawn reports this once visible text follows.
  if (underlineActive && FontUnderlined && !drawsUnderline) {
    DropPending = true;
    DropAt = CommandAt;
    DroppedBy = Carried;
  }
  // If the font draws the underline again, or the underline was ended, before any text came,
  // nothing was lost and the warning is withdrawn.
  if (drawsUnderline || !underlineActive) DropPending = false;
  FontUnderlined = drawsUnderline;
  UnderlineActive = underlineActive;
}

void TMarkupCheck::BoxDrawingChanged(bool on) {
  if (Hopeless) return;
  // Switching on again while already on keeps the first place.
  if (on && !BoxOn) BoxOnAt = CommandAt;
  BoxOn = on;
}
