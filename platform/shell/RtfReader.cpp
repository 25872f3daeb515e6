// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/RtfReader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Cp1252.h"

namespace {

// Parameters beyond this are nonsense in any real document; capping them keeps arithmetic sound.
constexpr int MaxParameter = 1 << 30;
// Control looks up at most one letter more than this. Every word in the table is shorter, so a cut
// name cannot match one by accident.
constexpr int MaxWordLength = 32;
// In half points: \fs9999 is held to 3276, which CharFormat turns into 1638 points.
constexpr int MaxHalfPoints = 3276;

// Decides in Text() where a character goes: into the document, into the font name being gathered,
// or nowhere. An inner group starts with the outer group's value, so everything nested in a
// skipped group is skipped too.
enum class Destination { Text, FontTable, Skip };

// Compared as a whole to find where a run of equally formatted text ends, so a new character
// property must be a member here to split runs.
struct CharState {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int Font = -1;       // -1: the document's default font
  int HalfPoints = 0;  // 0: the box's own size
  bool operator==(const CharState&) const = default;
};

// What an opening brace saves and the matching closing brace restores. The font table and the
// default font stay outside it, because they must outlive the group that sets them.
struct GroupState {
  CharState Char;
  Qt::Alignment Alignment = Qt::AlignLeft;
  Destination Dest = Destination::Text;
  int UnicodeSkip = 1;
  // The number from the last \f in a font table; while it is -1, StoreFontName drops the name.
  int FontEntry = -1;
};

enum class Word {
  Par,
  Line,
  Tab,
  Pard,
  Plain,
  Bold,
  Italic,
  Underline,
  UnderlineNone,
  StrikeOut,
  Font,
  FontSize,
  DefaultFont,
  Left,
  Centre,
  Right,
  Justify,
  Unicode,
  UnicodeSkip,
  Binary,
  FontTable,
  Skip,
  LeftQuote,
  RightQuote,
  LeftDoubleQuote,
  RightDoubleQuote,
  EmDash,
  EnDash,
  Bullet
};

// Built on the first call and shared afterwards. The keys are views of string literals, which live
// as long as the program; a key made from a temporary string would dangle. Lookup is
// case-sensitive.
const std::unordered_map<std::string_view, Word>& Words() {
  static const std::unordered_map<std::string_view, Word> words = [] {
    std::unordered_map<std::string_view, Word> w = {
        {"par", Word::Par},
        {"line", Word::Line},
        {"tab", Word::Tab},
        {"pard", Word::Pard},
        {"plain", Word::Plain},
        {"b", Word::Bold},
        {"i", Word::Italic},
        {"ul", Word::Underline},
        {"uld", Word::Underline},
        {"uldb", Word::Underline},
        {"ulw", Word::Underline},
        {"ulth", Word::Underline},
        {"uldash", Word::Underline},
        {"ulwave", Word::Underline},
        {"ulnone", Word::UnderlineNone},
        {"strike", Word::StrikeOut},
        {"f", Word::Font},
        {"fs", Word::FontSize},
        {"deff", Word::DefaultFont},
        {"ql", Word::Left},
        {"qc", Word::Centre},
        {"qr", Word::Right},
        {"qj", Word::Justify},
        {"u", Word::Unicode},
        {"uc", Word::UnicodeSkip},
        {"bin", Word::Binary},
        {"fonttbl", Word::FontTable},
        {"lquote", Word::LeftQuote},
        {"rquote", Word::RightQuote},
        {"ldblquote", Word::LeftDoubleQuote},
        {"rdblquote", Word::RightDoubleQuote},
        {"emdash", Word::EmDash},
        {"endash", Word::EnDash},
        {"bullet", Word::Bullet},
    };
    // Destinations whose content is not part of the visible text.
    for (std::string_view name : {"colortbl",     "stylesheet", "info",
                                  "pict",         "object",     "header",
                                  "headerl",      "headerr",    "headerf",
                                  "footer",       "footerl",    "footerr",
                                  "footerf",      "footnote",   "annotation",
                                  "fldinst",      "listtable",  "listoverridetable",
                                  "revtbl",       "rsidtbl",    "filetbl",
                                  "xmlnstbl",     "bkmkstart",  "bkmkend",
                                  "nonshppict",   "themedata",  "colorschememapping",
                                  "latentstyles", "datastore",  "generator",
                                  "pntxta",       "pntxtb",     "txe",
                                  "xe",           "tc",         "atnid",
                                  "atnauthor",    "private",    "title",
                                  "author",       "operator",   "subject",
                                  "comment",      "keywords",   "doccomm"})
      w.emplace(name, Word::Skip);
    return w;
  }();
  return words;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is not a hex digit, which is how Symbol knows where an escape
// stops.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the input in one pass. State describes the current group, and characters gather in Pending
// until the format changes, a paragraph ends or the input does. The input bytes and the cursor are
// borrowed and must outlive the reader.
class Reader {
 public:
  Reader(QByteArrayView input, QTextCursor& cursor) : In(input), Cursor(cursor) {}

  void Run() {
    while (Pos < In.size()) {
      const char c = In[Pos++];
      switch (c) {
        case '{':
          SkipCount = 0;
          OpenGroup();
          break;
        case '}':
          SkipCount = 0;
          if (CloseGroup()) Pos = In.size();
          break;
        case '\\':
          Control();
          break;
        case '\r':
        // Bare line breaks only wrap the source: they are no text and do not use up the skip
        // count.
        case '\n':
          break;
        default:
          Byte(static_cast<uint8_t>(c));
          break;
      }
    }
    // The last run may have no \par or format change after it, so it is still waiting here.
    Flush();
  }

 private:
  void OpenGroup() {
    // Groups past the limit are only counted, which bounds the stack while their closing braces
    // can still be paired off.
    if (static_cast<int>(Stack.size()) >= RtfReader::MaxGroupDepth) {
      ++Overflow;
      return;
    }
    Stack.push_back(State);
  }

  // True when the outer group has closed: the document ends there.
  bool CloseGroup() {
    // The uncounted-for groups are the innermost ones, so their braces close first and must not
    // pop a saved state.
    if (Overflow > 0) {
      --Overflow;
      return false;
    }
    // A stray closing brace before any group has opened is ignored, and reading goes on.
    if (Stack.empty()) return false;
    // The last name in a font group may lack its semicolon. This must come before State is
    // restored, since the entry number is lost with it.
    if (State.Dest == Destination::FontTable) StoreFontName();
    State = Stack.back();
    Stack.pop_back();
    return Stack.empty();
  }

  void Control() {
    if (Pos >= In.size()) return;
    const char c = In[Pos];
    if (!IsLetter(c)) {
      ++Pos;
      Symbol(c);
      return;
    }
    const qsizetype start = Pos;
    while (Pos < In.size() && IsLetter(In[Pos])) ++Pos;
    const std::string_view name(In.data() + start, static_cast<size_t>(std::min<qsizetype>(
                                                       Pos - start, MaxWordLength + 1)));
    bool hasParameter = false;
    bool negative = false;
    long long parameter = 0;
    // A minus is a sign only when a digit follows; otherwise it stays in the input and is read as
    // text.
    if (Pos + 1 < In.size() && In[Pos] == '-' && IsDigit(In[Pos + 1])) {
      negative = true;
      ++Pos;
    }
    while (Pos < In.size() && IsDigit(In[Pos])) {
      hasParameter = true;
      // Capping at each digit, not at the end, keeps a long row of digits from overflowing.
      parameter = std::min<long long>(parameter * 10 + (In[Pos] - '0'), MaxParameter);
      ++Pos;
    }
    // One space belongs to the control word as its delimiter; a second one is text.
    if (Pos < In.size() && In[Pos] == ' ') ++Pos;
    const int value = static_cast<int>(negative ? -parameter : parameter);

    // \bin's bytes are data, never markup, in any destination.
    const auto found = Words().find(name);
    // Handled before the skip count and the destination are looked at, or the raw bytes would be
    // parsed as braces and words. A length past the end of the input stops at the end.
    if (found != Words().end() && found->second == Word::Binary) {
      if (hasParameter && value > 0) Pos += std::min<qsizetype>(value, In.size() - Pos);
      return;
    }
    if (SkipCount > 0) {
      --SkipCount;
      return;
    }
    if (found == Words().end() || State.Dest == Destination::Skip) return;
    // Inside the font table only \f with a number matters. Other words there must not change the
    // formatting of the document's text.
    if (State.Dest == Destination::FontTable) {
      if (found->second == Word::Font && hasParameter) State.FontEntry = value;
      return;
    }
    Apply(found->second, hasParameter, value);
  }

  void Apply(Word word, bool hasParameter, int value) {
    CharState& ch = State.Char;
    // A switch word without a number turns its property on: \b and \b1 start bold, \b0 ends it.
    const bool on = !hasParameter || value != 0;
    switch (word) {
      case Word::Par:
        Paragraph();
        break;
      case Word::Line:
        Text(QChar::LineSeparator);
        break;
      case Word::Tab:
        Text(u'\t');
        break;
      case Word::Pard:
        State.Alignment = Qt::AlignLeft;
        break;
      // Goes back to the default font and size as well as clearing the styles; alignment is
      // untouched.
      case Word::Plain:
        ch = CharState();
        break;
      case Word::Bold:
        ch.Bold = on;
        break;
      case Word::Italic:
        ch.Italic = on;
        break;
      case Word::Underline:
        ch.Underline = on;
        break;
      case Word::UnderlineNone:
        ch.Underline = false;
        break;
      case Word::StrikeOut:
        ch.StrikeOut = on;
        break;
      case Word::Font:
        if (hasParameter) ch.Font = value;
        break;
      case Word::FontSize:
        // A bare \fs means 24 half points, that is 12 points. Zero and negative sizes leave the
        // current one.
        if (!hasParameter)
          ch.HalfPoints = 24;
        else if (value > 0)
          ch.HalfPoints = std::min(value, MaxHalfPoints);
        break;
      case Word::DefaultFont:
        if (hasParameter) DefaultFont = value;
        break;
      case Word::Left:
        State.Alignment = Qt::AlignLeft;
        break;
      case Word::Centre:
        State.Alignment = Qt::AlignHCenter;
        break;
      case Word::Right:
        State.Alignment = Qt::AlignRight;
        break;
      case Word::Justify:
        State.Alignment = Qt::AlignJustify;
        break;
      case Word::Unicode: {
        // Negative values are the upper half of the 16-bit range written as signed.
        const int code = value < 0 ? value + 65536 : value;
        if (code >= 0x20 && code <= 0xFFFF) Text(QChar(static_cast<char16_t>(code)));
        SkipCount = State.UnicodeSkip;
        break;
      }
      case Word::UnicodeSkip:
        if (hasParameter && value >= 0) State.UnicodeSkip = value;
        break;
      case Word::FontTable:
        // Holds until the current group closes and the saved state brings back the old
        // destination.
        State.Dest = Destination::FontTable;
        break;
      case Word::Skip:
        State.Dest = Destination::Skip;
        break;
      case Word::LeftQuote:
        Text(QChar(0x2018));
        break;
      case Word::RightQuote:
        Text(QChar(0x2019));
        break;
      case Word::LeftDoubleQuote:
        Text(QChar(0x201C));
        break;
      case Word::RightDoubleQuote:
        Text(QChar(0x201D));
        break;
      case Word::EmDash:
        Text(QChar(0x2014));
        break;
      case Word::EnDash:
        Text(QChar(0x2013));
        break;
      case Word::Bullet:
        Text(QChar(0x2022));
        break;
      // Control deals with \bin itself, so this case only completes the switch.
      case Word::Binary:
        break;
    }
  }

  void Symbol(char c) {
    if (c == '\'') {
      int value = 0;
      int digits = 0;
      // Takes one or two digits: \'e9 gives byte 233. With no hex digit at all the escape yields
      // nothing.
      while (digits < 2 && Pos < In.size() && HexValue(In[Pos]) >= 0) {
        value = value * 16 + HexValue(In[Pos++]);
        ++digits;
      }
      if (digits > 0) Byte(static_cast<uint8_t>(value), true);
      return;
    }
    // An escaped symbol also counts as one fallback character.
    if (SkipCount > 0) {
      --SkipCount;
      return;
    }
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Text(QChar(c));
        break;
      case '~':
        Text(QChar(0x00A0));
        break;
      case '-':
        Text(QChar(0x00AD));
        break;
      case '_':
        Text(QChar(0x2011));
        break;
      case '*':
        // Every ignorable destination: nothing in them is meant for the reader.
        State.Dest = Destination::Skip;
        break;
      case '\r':
      case '\n':
        // A backslash before a line break acts as \par. Paragraph does not look at the
        // destination, so it is checked here. With a CR LF pair the LF is left to Run, which
        // ignores it, so only one paragraph results.
        if (State.Dest == Destination::Text) Paragraph();
        break;
      default:
        break;
    }
  }

  // A character of text, from the input as it stands or from a \'hh escape.
  void Byte(uint8_t byte, bool escaped = false) {
    if (SkipCount > 0) {
      --SkipCount;
      return;
    }
    // Raw control bytes are dropped, tabs included; a tab gets through only when written as \'09.
    if (byte < 0x20 && !(escaped && byte == '\t')) return;
    // A bare semicolon ends a font name, while an escaped one is part of it.
    if (State.Dest == Destination::FontTable && byte == ';' && !escaped) {
      StoreFontName();
      return;
    }
    Text(QChar(Cp1252ToUnicode(byte)));
  }

  void Text(QChar c) {
    switch (State.Dest) {
      case Destination::Skip:
        return;
      case Destination::FontTable:
        FontName += c;
        return;
      case Destination::Text:
        break;
    }
    // Compared when text arrives, not when a format word does, so \b\b0 with nothing between
    // splits no run, while a{\b b}c makes three.
    if (!Pending.isEmpty() && !(PendingChar == State.Char)) Flush();
    PendingChar = State.Char;
    // A paragraph's alignment is the one in force where its text stands, even when the group
    // that set it closes before the paragraph ends.
    PendingAlignment = State.Alignment;
    Pending += c;
  }

  // Runs at a semicolon and again when a group closes; the second call finds an empty name and
  // changes nothing. The buffer is cleared even when no entry takes the name, so leftovers cannot
  // run into the next font.
  void StoreFontName() {
    const QString name = FontName.trimmed();
    if (State.FontEntry >= 0 && !name.isEmpty()) Fonts[State.FontEntry] = name;
    FontName.clear();
  }

  QTextCharFormat CharFormat(const CharState& ch) const {
    QTextCharFormat format;
    format.setFontWeight(ch.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ch.Italic);
    format.setFontUnderline(ch.Underline);
    format.setFontStrikeOut(ch.StrikeOut);
    // A font number missing from the table sets no family, so the text keeps the box's own font.
    const auto font = Fonts.find(ch.Font >= 0 ? ch.Font : DefaultFont);
    if (font != Fonts.end()) format.setFontFamilies({font->second});
    // Dividing by 2.0 keeps odd sizes exact: \fs23 is 11.5 points.
    if (ch.HalfPoints > 0) format.setFontPointSize(ch.HalfPoints / 2.0);
    return format;
  }

  static QTextBlockFormat BlockFormat(Qt::Alignment alignment) {
    QTextBlockFormat format;
    format.setAlignment(alignment);
    return format;
  }

  // With nothing pending it returns without touching the document, so callers need not check
  // first.
  void Flush() {
    if (Pending.isEmpty()) return;
    Cursor.setBlockFormat(BlockFormat(PendingAlignment));
    Cursor.insertText(Pending, CharFormat(PendingChar));
    Pending.clear();
  }

  void Paragraph() {
    // Pending text belongs to the paragraph that is ending, so it must go in before the new block
    // is made.
    Flush();
    // An empty paragraph takes its height from the format in force at its end.
    const QTextCharFormat format = CharFormat(State.Char);
    Cursor.setBlockFormat(BlockFormat(State.Alignment));
    Cursor.setBlockCharFormat(format);
    Cursor.insertBlock(BlockFormat(State.Alignment), format);
  }

  QByteArrayView In;
  qsizetype Pos = 0;
  QTextCursor& Cursor;
  // The innermost group's state; Stack holds those of the groups around it.
  GroupState State;
  std::vector<GroupState> Stack;
  int Overflow = 0;
  int SkipCount = 0;
  int DefaultFont = 0;
  // Looked up when a run is flushed, so a font must be defined before the text that uses it; a
  // repeated number replaces the earlier name.
  std::map<int, QString> Fonts;
  QString FontName;
  QString Pending;
  // Meaningful only while Pending holds text.
  CharState PendingChar;
  Qt::Alignment PendingAlignment = Qt::AlignLeft;
};

}  // namespace

namespace RtfReader {

// The five characters must be the very first bytes; even a leading space makes the data count as
// something else.
bool IsRtf(QByteArrayView data) { return data.startsWith("{\\rtf"); }

void Read(QByteArrayView rtf, QTextCursor& cursor) {
  // One edit block around the whole read lets the document treat the many insertions as a single
  // change. Text goes in at the cursor, and clearing old contents is up to the caller.
  cursor.beginEditBlock();
  Reader(rtf, cursor).Run();
  cursor.endEditBlock();
}

}  // namespace RtfReader
