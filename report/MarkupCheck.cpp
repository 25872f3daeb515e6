// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/MarkupCheck.h"

#include <QStringList>
#include <algorithm>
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

bool Within(const char* at, std::string_view text) {
  return !text.empty() && at >= text.data() && at < text.data() + text.size();
}

// Report text as it reads; control characters would move the cursor or ring the bell of the
// terminal showing it.
QString Letters(std::string_view bytes) { return EscapeControls(Cp1252ToQString(bytes)); }

}  // namespace

QString MarkupFinding::Format(const QString& file) const {
  QString text = file;
  if (Line > 0) text += QStringLiteral(":%1:%2").arg(Line).arg(Column);
  text += Severity == Kind::Error ? QStringLiteral(": error: ") : QStringLiteral(": warning: ");
  if (Message) text += QStringLiteral("message %1: ").arg(*Message);
  return text + Text;
}

int TMarkupCheck::Errors() const {
  return int(std::count_if(Found.begin(), Found.end(),
                           [](const MarkupFinding& f) { return f.Severity == Kind::Error; }));
}

int TMarkupCheck::Warnings() const { return int(Found.size()) - Errors(); }

QString TMarkupCheck::Quoted(std::string_view bytes) {
  const std::string_view shown = FirstCharacters(bytes, QuoteLength);
  QString text = Letters(shown);
  if (bytes.size() > shown.size()) text += QStringLiteral("...");
  return QLatin1Char('"') + text + QLatin1Char('"');
}

void TMarkupCheck::Add(Kind kind, Place place, const QString& text) {
  Found.push_back(MarkupFinding{kind, place.Line, place.Column, Message, text});
}

void TMarkupCheck::Refused(const QString& message) { Add(Kind::Error, Place{}, message); }

void TMarkupCheck::StartMessage(std::optional<int> number) {
  Message = number;
  Hopeless = false;
  InHeader = true;
  LineNumber = 0;
}

TMarkupCheck::Place TMarkupCheck::PlaceOf(const char* at) const {
  // Columns count characters, a carried one as one.
  if (Within(at, Line))
    return {LineNumber, int(CharacterCount(Line.substr(0, size_t(at - Line.data())))) + 1};
  if (Within(at, Joined)) {
    const size_t offset = size_t(at - Joined.data());
    if (offset < JoinedHeld) return HeldAt;
    return {LineNumber, int(CharacterCount(Joined.substr(JoinedHeld, offset - JoinedHeld))) + 1};
  }
  return {LineNumber, 1};
}

void TMarkupCheck::MarkerFound(int lineNumber, std::string_view line, size_t at) {
  constexpr std::string_view Marker = "STARTREP";
  const size_t open = CharacterStart(line, at - 1);
  Open.assign(line.substr(open, at - open));
  const Place marker{lineNumber, int(CharacterCount(line.substr(0, open))) + 1};
  const size_t after = at + Marker.size();
  if (after >= line.size()) {
    Add(Kind::Error, marker,
        QStringLiteral("the marker line ends with STARTREP, so there is no close delimiter: no "
                       "command is ever closed and nothing prints"));
    Hopeless = true;
  } else if (line.substr(after, CharacterAt(line, after).Length) == Open) {
    Add(Kind::Error, marker,
        QStringLiteral("the open and the close delimiter are the same character, %1: no command "
                       "is ever recognised and nothing prints")
            .arg(Quoted(Open)));
    Hopeless = true;
  } else if (at >= 4 && line.substr(at - 4, 4) == "&lt;" && line.substr(after, 4) == "&gt;") {
    Add(Kind::Warning, marker,
        QStringLiteral("the markup is escaped as HTML (&lt;STARTREP&gt;): the report went out as "
                       "HTML, not as plain text"));
  }
}

void TMarkupCheck::NoMarkerLine() {
  Add(Kind::Error, Place{},
      QStringLiteral("no marker line: no line holds STARTREP after its first character"));
}

void TMarkupCheck::LineRead(std::string_view line) {
  ++LineNumber;
  HeaderLine.clear();
  HeaderGlyphs.clear();
  Line = line;
  Joined = {};
  JoinedHeld = 0;
  if (Hopeless || !std::memchr(line.data(), CharacterMark, line.size())) return;
  PrintDevice* device = Printer()->Device();
  for (size_t at = 0, column = 1; at < line.size(); ++column) {
    const ReportCharacter c = CharacterAt(line, at);
    at += c.Length;
    if (!c.Carried || !device) continue;
    auto [known, fresh] = Drawn.try_emplace(c.Code, true);
    if (fresh) known->second = device->HasGlyph(c.Code);
    if (known->second) continue;
    const MarkupFinding finding{
        Kind::Warning, LineNumber, int(column), Message,
        QStringLiteral("U+%1 has no glyph in any installed font; it prints as ?")
            .arg(QString::number(uint(c.Code), 16).toUpper().rightJustified(4, QLatin1Char('0')))};
    // Header text is not printed; the marker line is, from its STARTREP command on.
    (InHeader ? HeaderGlyphs : Found).push_back(finding);
  }
}

void TMarkupCheck::TextBeforeCommand(std::string_view text, std::string_view fromOpen) {
  // The limits concern a whole line; the rest of a line after a command is a part of it.
  if (Hopeless || text.data() != Line.data()) return;
  const size_t before = Found.size();
  const size_t textCharacters = CharacterCount(text), fromOpenCharacters = CharacterCount(fromOpen);
  if (textCharacters > LineLimit)
    Add(Kind::Warning, PlaceOf(text.data()),
        QStringLiteral("%1 characters before the line's first %2, more than the %3 a line may "
                       "hold there")
            .arg(textCharacters)
            .arg(Quoted(Open))
            .arg(LineLimit));
  if (fromOpenCharacters > LineLimit)
    Add(Kind::Warning, PlaceOf(fromOpen.data()),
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
  HeldTooLong = true;
  Add(Kind::Warning, HeldAt,
      QStringLiteral("the command %1 carried over a line end is %2 characters long with the "
                     "line that follows, more than the %3 it may have")
          .arg(Quoted(HeldStart))
          .arg(characters)
          .arg(LineLimit));
}

void TMarkupCheck::CommandHeld(std::string_view held) {
  // Held again after a join, it is the same command: it keeps where it began.
  if (Within(held.data(), Joined) && size_t(held.data() - Joined.data()) < JoinedHeld) return;
  HeldAt = PlaceOf(held.data());
  HeldStart.assign(FirstCharacters(held, QuoteLength + 1));
  HeldTooLong = false;
}

void TMarkupCheck::CommandChosen(const CommandChoice& choice) {
  if (Hopeless) return;
  if (choice.Carried.empty()) {
    // An address in angle brackets, say: the header is the mail program's, not the markup.
    if (InHeader) return;
    QString text = QStringLiteral("unknown command %1").arg(Quoted(choice.Segment));
    if (!choice.Suggestion.empty())
      text += QStringLiteral("; did you mean %1?").arg(Letters(choice.Suggestion));
    Add(Kind::Warning, PlaceOf(choice.Segment.data()), text);
    return;
  }
  if (choice.Ignored.empty()) return;
  QStringList others;
  for (const std::string_view pattern : choice.Ignored) others << Letters(pattern);
  Add(Kind::Warning, PlaceOf(choice.Segment.data()),
      QStringLiteral("%1 holds %2 and also %3; only %2 is carried out")
          .arg(Quoted(choice.Segment), Letters(choice.Carried), others.join(QStringLiteral(", "))));
}

void TMarkupCheck::FieldRead(std::string_view segment, std::string_view field, int32_t value,
                             const NumberReading& reading) {
  if (Hopeless) return;
  // An empty field reads as 0 by the format's own rule, and "<ST.5.>" uses that on purpose.
  if (!reading.Digits && !field.empty())
    Add(Kind::Warning, PlaceOf(segment.data()),
        QStringLiteral("the field %1 of %2 holds no digits and reads as 0")
            .arg(Quoted(field), Quoted(segment)));
  if (reading.OutOfRange)
    Add(Kind::Warning, PlaceOf(segment.data()),
        QStringLiteral("the number %1 in %2 is out of the 32-bit range and reads as %3")
            .arg(Quoted(field), Quoted(segment))
            .arg(value));
}

void TMarkupCheck::TabStopsDropped(std::string_view segment, size_t listed) {
  if (Hopeless) return;
  Add(Kind::Error, PlaceOf(segment.data()),
      QStringLiteral("%1 lists %2 tab stops; only the first %3 are set")
          .arg(Quoted(segment))
          .arg(listed)
          .arg(CustomPrinters::MaxTabStops));
}

void TMarkupCheck::ReportEnded(bool commandHeld) {
  if (Hopeless || !commandHeld) return;
  Add(Kind::Error, HeldAt,
      QStringLiteral("the command %1 is still open at the end of the file; it and all that "
                     "follows it are not printed")
          .arg(Quoted(HeldStart)));
}
