// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>

#include "platform/shell/RtfReader.h"

namespace {

// The document's text with paragraph breaks as '\n'; other characters exactly as stored.
QString Text(const QTextDocument& document) {
  // toPlainText would turn no-break spaces into blanks and line separators into line feeds. The
  // cases for \~ and \line need to see the characters that were really stored.
  QString text = document.toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text;
}

// The reader inserts at the cursor, which stands at the start of the document. The tests pass an
// empty document, so its whole text afterwards comes from the RTF.
void Load(QTextDocument& document, QByteArrayView rtf) {
  QTextCursor cursor(&document);
  RtfReader::Read(rtf, cursor);
}

// The format of the first character of the first occurrence of `text`.
QTextCharFormat FormatOf(QTextDocument& document, const QString& text) {
  // Raw text has one character for each document position, so the index serves as a position.
  // Since only the first match counts, the text looked for should not occur earlier in the
  // document.
  const qsizetype at = Text(document).indexOf(text);
  // A miss is reported without stopping the test; -1 then becomes position 0 below, which is still
  // valid.
  EXPECT_GE(at, 0) << text.toStdString();
  QTextCursor cursor(&document);
  // charFormat describes the character before the cursor, so the cursor goes one past the match.
  // In "small big" the word "big" is at 6 and the cursor moves to 7.
  cursor.setPosition(static_cast<int>(at) + 1);
  return cursor.charFormat();
}

QString Family(const QTextCharFormat& format) {
  // A format without families gives an empty list, and first() must not be called on one. The
  // empty name then stands for no font of its own.
  const QStringList families = format.fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.first();
}

struct TextCase {
  const char* Name;
  // A std::string, because some inputs are built at run time with up to 200000 braces.
  std::string Rtf;
  QString Expected;
};

class RtfText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsTheVisibleText) {
  QTextDocument document;
  Load(document, QByteArrayView(GetParam().Rtf.data(), GetParam().Rtf.size()));
  EXPECT_EQ(Text(document), GetParam().Expected);
}

// Puts depth groups around one x inside the document group: Nested(2) is {\rtf1 {{x}}}. At 100000
// levels a reader that called itself for each group could run out of stack.
std::string Nested(int depth) {
  return "{\\rtf1 " + std::string(depth, '{') + "x" + std::string(depth, '}') + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    testing::Values(
        TextCase{"Plain", R"({\rtf1 Hello, world.})", "Hello, world."},
        TextCase{"DelimiterSpaceIsEaten", R"({\rtf1\b bold\b0  plain})", "bold plain"},
        TextCase{"Paragraphs", R"({\rtf1 one\par two\par\par three})", "one\ntwo\n\nthree"},
        TextCase{"SourceLineEndsAreNotText", "{\\rtf1 one\r\ntwo}", "onetwo"},
        TextCase{"EscapedSpecials", R"({\rtf1 \\ \{x\}})", "\\ {x}"},
        TextCase{"Cp1252Escapes", R"({\rtf1 \'93q\'94 \'e9\'80\'92})",
                 u"\u201Cq\u201D \u00E9\u20AC\u2019"_qs},
        TextCase{"PunctuationWords",
                 R"({\rtf1 \lquote\rquote\ldblquote\rdblquote\emdash\endash\bullet})",
                 u"\u2018\u2019\u201C\u201D\u2014\u2013\u2022"_qs},
        TextCase{"TabAndLine", R"({\rtf1 a\tab b\line c})", u"a\tb\u2028c"_qs},
        TextCase{"ControlSymbols", R"({\rtf1 a\~b\-c\_d})", u"a\u00A0b\u00ADc\u2011d"_qs},
        TextCase{"UnicodeSkipsItsFallback", R"({\rtf1 \u8364?x\u8220\'93y})", u"\u20ACx\u201Cy"_qs},
        TextCase{"UnicodeSkipCount", R"({\rtf1\uc2 \u8364??x{\uc0\u8364 y}\u-3913??z})",
                 u"\u20ACx\u20ACy\uF0B7z"_qs},
        TextCase{"SkippedDestinations",
                 R"({\rtf1{\fonttbl{\f0 Times;}}{\colortbl;\red0\green0\blue0;})"
                 R"({\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}})"
                 R"({\*\generator G;}{\*\unknown{\nested u}}{\pict 0123abcd}{\header H}body})",
                 "body"},
        TextCase{"FieldShowsItsResult",
                 R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})", "shown"},
        TextCase{"UnknownWordsIgnored", R"({\rtf1\foo12 x\bar-5 y\zz})", "xy"},
        TextCase{"BinaryDataIsSkipped", R"({\rtf1 a\bin3 {}\ b})", "a b"},
        TextCase{"NotRtfAtAll", "just text", "just text"}, TextCase{"Empty", "", ""},
        // Malformed input: whatever text there is, and no more.
        TextCase{"TextAfterTheDocumentIgnored", R"({\rtf1 a}}b)", "a"},
        TextCase{"UnclosedGroups", R"({\rtf1 a{\b b)", "ab"},
        TextCase{"StrayCloseBraceBeforeStart", R"(}x{\rtf1 y})", "xy"},
        TextCase{"TruncatedHexEscape", R"({\rtf1 a\')", "a"},
        TextCase{"HexEscapeWithoutDigits", R"({\rtf1 a\'zz})", "azz"},
        TextCase{"BackslashAtEnd", "{\\rtf1 a\\", "a"},
        TextCase{"HugeParameters",
                 R"({\rtf1\fs99999999999999999999 a\u99999999999?b\uc99999999999 c\u65 xyz})",
                 "abcA"},
        TextCase{"HugeBinaryLength", R"({\rtf1 a\bin999999999 xyz})", "a"},
        TextCase{"LongControlWord", "{\\rtf1 \\" + std::string(100000, 'a') + " x}", "x"},
        TextCase{"DeepNesting", Nested(100000), "x"},
        TextCase{"DeepNestingThenMore", Nested(1000) + "tail", "x"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.Name); });

class RtfFormat : public testing::Test {
 protected:
  // gtest creates a new fixture for each test, so the document starts out empty each time.
  QTextDocument Document;
};

TEST_F(RtfFormat, FontTableNamesAndSizes) {
  // \fs counts half points, so \fs20 is 10 points and \fs24 is 12. \deff0 makes font 0 the default
  // that \plain returns to. The group with \panose inside the second font entry must not become
  // part of its name, and font 7 is missing from the table on purpose.
  Load(
      Document,
      R"({\rtf1\deff0{\fonttbl{\f0\froman Times New Roman;}{\f2\fmodern{\*\panose 0207}Courier New;}})"
      R"(\f2\fs20 small {\b\fs24\ul big} \plain default \f7 unknown})");
  // Checked first and as an assertion, because FormatOf finds its characters by searching this
  // text.
  ASSERT_EQ(Text(Document), "small big default unknown");

  const QTextCharFormat small = FormatOf(Document, "small");
  EXPECT_EQ(Family(small), "Courier New");
  EXPECT_EQ(small.fontPointSize(), 10);
  EXPECT_FALSE(small.font().bold());

  const QTextCharFormat big = FormatOf(Document, "big");
  // The inner group sets no font, so it keeps the \f2 chosen outside it while changing size,
  // weight and underline.
  EXPECT_EQ(Family(big), "Courier New");
  EXPECT_EQ(big.fontPointSize(), 12);
  EXPECT_TRUE(big.font().bold());
  EXPECT_TRUE(big.fontUnderline());

  // \plain returns to the document's default font and leaves the size to the box.
  const QTextCharFormat plain = FormatOf(Document, "default");
  EXPECT_EQ(Family(plain), "Times New Roman");
  // Asks for the property itself, because fontPointSize returns 0 when no size is set and would
  // not show whether one was stored.
  EXPECT_FALSE(plain.hasProperty(QTextFormat::FontPointSize));
  EXPECT_FALSE(plain.font().bold());
  EXPECT_FALSE(plain.fontUnderline());

  // A font the table does not name leaves the box's own.
  EXPECT_FALSE(FormatOf(Document, "unknown").hasProperty(QTextFormat::FontFamilies));
}

TEST_F(RtfFormat, GroupsRestoreAndWordsSwitchOff) {
  Load(Document, R"({\rtf1 a{\b\i\ul b}c\b d\b0 e\ul f\ul0 g\ul h\ulnone i\strike j\strike0 k})");
  ASSERT_EQ(Text(Document), "abcdefghijk");
  struct Expected {
    const char* Text;
    bool Bold, Italic, Underline, StrikeOut;
  };
  // Each letter stands just after one change, so a wrong row points to the control word before it:
  // d follows \b and e follows \b0.
  for (const Expected& e :
       {Expected{"a", false, false, false, false}, Expected{"b", true, true, true, false},
        Expected{"c", false, false, false, false}, Expected{"d", true, false, false, false},
        Expected{"e", false, false, false, false}, Expected{"f", false, false, true, false},
        Expected{"g", false, false, false, false}, Expected{"h", false, false, true, false},
        Expected{"i", false, false, false, false}, Expected{"j", false, false, false, true},
        Expected{"k", false, false, false, false}}) {
    // Adds the letter to failure messages, which would otherwise look alike for all rows of the
    // loop.
    SCOPED_TRACE(e.Text);
    const QTextCharFormat format = FormatOf(Document, e.Text);
    EXPECT_EQ(format.font().bold(), e.Bold);
    EXPECT_EQ(format.fontItalic(), e.Italic);
    EXPECT_EQ(format.fontUnderline(), e.Underline);
    EXPECT_EQ(format.fontStrikeOut(), e.StrikeOut);
  }
}

TEST_F(RtfFormat, ParagraphAlignmentAndEmptyParagraphHeight) {
  // \pard puts the alignment back to left for the second paragraph. The third has no text, only a
  // \par inside a group with \fs40, which is 20 points. The last has no \par at all and ends with
  // the document.
  Load(Document, R"({\rtf1\qc centred\par\pard left\par{\fs40\par}{\qr right}})");
  // Three breaks give four blocks, numbered from 0, and block 2 is the empty one. The lookups
  // below rely on these numbers.
  ASSERT_EQ(Text(Document), "centred\nleft\n\nright");
  EXPECT_EQ(Document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(Document.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft);
  // An empty line is as tall as the font in force where it ends.
  EXPECT_EQ(Document.findBlockByNumber(2).charFormat().fontPointSize(), 20);
  // The group that set the alignment closed before the paragraph did; its text still holds it.
  EXPECT_EQ(Document.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignRight);
}

}  // namespace
