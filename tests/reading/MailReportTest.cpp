// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "RunFixture.h"
#include "reading/ReportDecoder.h"
#include "reading/ReportSource.h"
#include "reading/TextFile.h"

namespace {

using zvtest::Lines;

// Compared whole with the run's message, so a change of wording in the program has to be made here
// too.
const QString NoPlainTextMessage = QStringLiteral(
    "This e-mail has no plain-text part. Ask your GM to send the report as plain text.");
const QString CorruptMessage = QStringLiteral(
    "I'm sorry but the file you have selected appears to be corrupt.  Please contact your GM to "
    "get a new copy of the item.");

QString Fixture(const char* name) {
  return QStringLiteral(MAIL_FIXTURES "/") + QString::fromLatin1(name);
}

// "Turn 4 — Café Royale", then "Gold: £120, €75 naïve ‘José’", as code page 1252 prints them.
const Lines TurnFour = {
    R"(text 50 50 12 bold "Turn")",
    R"(text 350 50 12 bold "4")",
    R"(text 470 50 12 bold "\x97")",
    R"(text 590 50 12 bold "Caf\xe9")",
    R"(text 890 50 12 bold "Royale")",
    R"(text 50 140 10 regular "Gold:")",
    R"(text 350 140 10 regular "\xa3120,")",
    R"(text 650 140 10 regular "\x8075")",
    R"(text 850 140 10 regular "na\xefve")",
    R"(text 1150 140 10 regular "\x91Jos\xe9\x92")",
    "end",
};

class MailReports : public zvtest::RunFixture {};

// Each file prints as the same report converted to code page 1252 by hand, or is refused.
TEST_F(MailReports, PrintAsTheirCodePage1252Equivalents) {
  // Message chooses the check: when empty, the file must print and Drawn holds what it draws;
  // otherwise it must be refused in exactly these words, and Drawn is left empty.
  const struct {
    const char* File;
    Lines Drawn;
    QString Message;
  } cases[] = {
      {"cp1252.txt", TurnFour, {}},
      {"utf8-mark.txt", TurnFour, {}},
      {"utf8.txt", TurnFour, {}},
      {"quoted-printable.eml", TurnFour, {}},
      {"base64.eml", TurnFour, {}},
      {"alternative.eml", TurnFour, {}},
      {"forwarded.eml", TurnFour, {}},
      {"windows-1252.eml", TurnFour, {}},
      {"latin1.eml", TurnFour, {}},
      {"utf8-beyond-1252.txt",
       {R"(text 50 50 7 regular "\u{0141}\xf3d\u{017a}")", R"(text 225 50 7 regular "\u{2192}")",
        R"(text 295 50 7 regular "\u{4e2d}")", R"(text 400 50 7 regular "\u{ff01}")", "end"},
       {}},
      {"html-only.eml", {}, NoPlainTextMessage},
      {"attachments-only.eml", {}, NoPlainTextMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    UseRecorder(DefaultPageWidth, DefaultPageHeight);
    zvtest::ScriptedRun run;
    run.FileName = Fixture(c.File);
    const auto result = Process(run);
    if (c.Message.isEmpty()) {
      EXPECT_EQ(result.End, RunEnd::Printed) << result.Message.toStdString();
      EXPECT_TRUE(zvtest::SameLines(Drawn(), c.Drawn));
    } else {
      EXPECT_EQ(result.End, RunEnd::ReportRefused);
      EXPECT_EQ(result.Message, c.Message);
      // The refusal has to come before the user is shown a print dialog and before anything
      // reaches the recording device.
      EXPECT_EQ(run.PrintDialogsShown, 0);
      EXPECT_TRUE(Trace().empty());
    }
  }
}

// Takes the bytes through a file and DecodeReport alone, without ReportSource. No value means
// refused, which is not the same as a report with no lines. The lines are copied out while the
// files and the report still exist.
std::optional<Lines> Decode(const std::string& bytes, ReportEncoding encoding) {
  zvtest::ReportFiles files;
  DecodedReport report = DecodeReport(std::make_unique<TTextFile>(files.Write(bytes)), encoding);
  if (!report.File) return std::nullopt;
  Lines lines;
  while (!report.File->Eof()) lines.push_back(report.File->ReadLn());
  return lines;
}

// Opens a message's header. It brings its own line end, so that further fields, or the empty line
// that ends the header, can be appended directly.
const std::string Mime = "MIME-Version: 1.0\r\n";

// Builds the long inputs. A leading "a" before 300,000 two-byte letters puts their first bytes at
// odd offsets, so a block that ends at 262,144 bytes cuts a letter in two. The 5,000,000 euro
// lines are 20 MB of UTF-8 and still 10 MB as code page 1252, beyond the 8 MB held.
std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// How a file is told apart, and messages that are broken: each gives what can be decoded, or is
// refused (no lines).
TEST_F(MailReports, DecodingRulesAndBrokenMessages) {
  using std::string;
  // Out is in code page 1252, whatever the input. Letters that 1252 lacks come out as \x1a and
  // their UTF-8 bytes, so iso-8859-2's \xa3 gives \x1a\xc5\x81, while a UTF-16 surrogate pair
  // becomes one question mark. Base64 that is cut short gives its whole groups of four: of 23
  // characters, 20 are decoded into 15 bytes and the last three are dropped.
  const struct {
    const char* Name;
    // Auto judges by the bytes; Cp1252 and Utf8 settle the matter beforehand, so under Cp1252 even
    // a base64 message stays as it is written.
    ReportEncoding Encoding;
    // May hold NUL bytes. Such inputs are built with an explicit length, 14 for the header with a
    // NUL, since a plain literal would end at the first one.
    string In;
    std::optional<Lines> Out;
  } cases[] = {
      {"1252 letters that are no UTF-8", ReportEncoding::Auto, "Caf\xe9 <STARTREP>\r\n",
       Lines{"Caf\xe9 <STARTREP>"}},
      {"1252 bytes that happen to be UTF-8", ReportEncoding::Auto, "\xc3\xa9", Lines{"\xe9"}},
      {"MIME field after the empty line is no message", ReportEncoding::Auto,
       "From: a\n\nContent-Transfer-Encoding: base64\n\nQ2Fmw6k=\n",
       Lines{"From: a", "", "Content-Transfer-Encoding: base64", "", "Q2Fmw6k="}},
      {"field name in any case, blank before the colon", ReportEncoding::Auto,
       "content-transfer-encoding : base64\n\nQ2Fmw6k=\n",
       Lines{"content-transfer-encoding : base64", "", "Caf\xe9"}},
      {"cp1252 reads a message byte for byte", ReportEncoding::Cp1252,
       Mime + "Content-Transfer-Encoding: base64\r\n\r\nQ2Fmw6k=\r\n",
       Lines{"MIME-Version: 1.0", "Content-Transfer-Encoding: base64", "", "Q2Fmw6k="}},
      {"four characters beyond ASCII for a stray byte", ReportEncoding::Auto,
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \xa3", Lines{"\xe9\xe9\xe9\xe9 \xa3"}},
      {"three for a stray byte stay 1252", ReportEncoding::Auto, "\xc3\xa9\xc3\xa9\xc3\xa9 \xa3",
       Lines{"\xc3\xa9\xc3\xa9\xc3\xa9 \xa3"}},
      {"more than 16 strays stay 1252", ReportEncoding::Auto,
       [] {
         // At four letters for a stray, 100 letters would make up for 25 strays, so the ratio
         // alone would let this pass as UTF-8; the 17 strays are one over the limit of 16.
         string text;
         for (int i = 0; i < 100; ++i) text += "\xc3\xa9";
         for (int i = 0; i < 17; ++i) text += " \xa3";
         return text;
       }(),
       [] {
         string text;
         for (int i = 0; i < 100; ++i) text += "\xc3\xa9";
         for (int i = 0; i < 17; ++i) text += " \xa3";
         return Lines{text};
       }()},
      {"utf-8 makes bad bytes question marks", ReportEncoding::Utf8, "a\xe9z\r\n\xc3\xa9",
       Lines{"a?z", "\xe9"}},
      {"byte-order mark before bad bytes", ReportEncoding::Auto,
       "\xef\xbb\xbf"
       "a\xffz",
       Lines{"a?z"}},
      {"mailbox From line", ReportEncoding::Auto,
       "From gm@example.org Sat Mar 14 09:12:40 2026\n" + Mime +
           "Content-Transfer-Encoding: quoted-printable\n\nCaf=C3=A9=\n!",
       Lines{"From gm@example.org Sat Mar 14 09:12:40 2026", "MIME-Version: 1.0",
             "Content-Transfer-Encoding: quoted-printable", "", "Caf\xe9!"}},
      {"iso-8859-2 with letters 1252 lacks", ReportEncoding::Auto,
       Mime + "Content-Type: text/plain; charset=iso-8859-2\r\n\r\n\xa3\xf3\x64\xbc",
       Lines{"MIME-Version: 1.0", "Content-Type: text/plain; charset=iso-8859-2", "",
             "\x1a\xc5\x81\xf3\x64\x1a\xc5\xba"}},
      {"utf-16 in base64", ReportEncoding::Auto,
       Mime +
           "Content-Type: text/plain; charset=utf-16le\r\nContent-Transfer-Encoding: base64\r\n\r\n"
           "PABTAFQAQQBSAFQAUgBFAFAAPgBaAGQAcgBhAHYA7QBtAA==\r\n",
       Lines{"MIME-Version: 1.0", "Content-Type: text/plain; charset=utf-16le",
             "Content-Transfer-Encoding: base64", "", "<STARTREP>Zdrav\xedm"}},
      {"truncated base64", ReportEncoding::Auto,
       Mime + "Content-Transfer-Encoding: base64\r\n\r\nQ2Fmw6kgPFNUQVJUUkVQPm9",
       Lines{"MIME-Version: 1.0", "Content-Transfer-Encoding: base64", "", "Caf\xe9 <STARTREP"}},
      {"broken quoted-printable", ReportEncoding::Auto,
       Mime + "Content-Transfer-Encoding: quoted-printable\r\n\r\nCaf=C3=A9 =ZZ =4",
       Lines{"MIME-Version: 1.0", "Content-Transfer-Encoding: quoted-printable", "",
             "Caf\xe9 =ZZ "}},
      {"unknown charset, UTF-8 bytes", ReportEncoding::Auto,
       Mime + "Content-Type: text/plain; charset=x-no-such\r\n\r\nCaf\xc3\xa9",
       Lines{"MIME-Version: 1.0", "Content-Type: text/plain; charset=x-no-such", "", "Caf\xe9"}},
      {"unknown charset, 1252 bytes", ReportEncoding::Auto,
       Mime + "Content-Type: text/plain; charset=x-no-such\r\n\r\nCaf\xe9",
       Lines{"MIME-Version: 1.0", "Content-Type: text/plain; charset=x-no-such", "", "Caf\xe9"}},
      {"no closing boundary", ReportEncoding::Auto,
       Mime + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
              "Content-Type: text/plain\r\n\r\n<STARTREP>x\r\n",
       Lines{"MIME-Version: 1.0", "Content-Type: multipart/mixed; boundary=b", "", "<STARTREP>x"}},
      {"boundary that never appears", ReportEncoding::Auto,
       Mime + "Content-Type: multipart/mixed; boundary=b\r\n\r\n<STARTREP>x\r\n", std::nullopt},
      {"NUL in a header", ReportEncoding::Auto,
       string("Subject: a\0b\r\n", 14) + Mime + "\r\n<STARTREP>x",
       Lines{string("Subject: a\0b", 12), "MIME-Version: 1.0", "", "<STARTREP>x"}},
      // Text is converted a block of 256 KB at a time, and beyond 8 MB into a file.
      {"utf-8 characters cut by the blocks' ends", ReportEncoding::Auto,
       "a" + Repeated("\xc3\xa9", 300000), Lines{"a" + string(300000, '\xe9')}},
      {"utf-16 pairs cut between their halves", ReportEncoding::Auto,
       "\xff\xfe" + string("a\0b\0", 4) + Repeated("\x3d\xd8\x00\xde", 100000),
       Lines{"ab" + string(100000, '?')}},
      {"utf-8 longer than what is held", ReportEncoding::Utf8, Repeated("\xe2\x82\xac\n", 5000000),
       Lines(5000000, "\x80")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Decode(c.In, c.Encoding), c.Out);
  }
}

// Takes over the report that Read returns and reads it to its end. A report without a file gives
// no value, so a refusal compares equal only to nullopt.
std::optional<Lines> LinesOf(DecodedReport report) {
  if (!report.File) return std::nullopt;
  Lines lines;
  while (!report.File->Eof()) lines.push_back(report.File->ReadLn());
  return lines;
}

// Mailboxes and UTF-16 that are cut short or broken: each lists what it holds, and its last
// report reads as far as it can (none: the file would be refused).
TEST_F(MailReports, BrokenMailboxesAndUtf16ReadWhatTheyCan) {
  using std::string;
  // Starts a message in a mailbox. The date is part of what marks it: "From the Admiral: hold."
  // has none and stays a line of the body.
  const string from = "From gm@example.org Sat Mar 14 09:12:40 2026\n";
  // Holds the marker, but only in HTML, so it must count as no report.
  const string html = "MIME-Version: 1.0\nContent-Type: text/html\n\n<p><STARTREP>x</p>\n";
  const struct {
    const char* Name;
    string In;
    // In file order, so its size is also the number of messages expected: a From line with nothing
    // after it still counts, as false.
    std::vector<bool> Reports;  // of each message
    // The text of the last message that holds a report, not of the last message: with {true,
    // false} it is the first one's. Unlike in Decode, the From line is not part of it, nor is the
    // empty line that parts it from the next message.
    std::optional<Lines> Last;
  } cases[] = {
      {"From line with no message after it",
       from + "Subject: t\n\n<STARTREP>x\n\n" + from,
       {true, false},
       Lines{"Subject: t", "", "<STARTREP>x"}},
      {"truncated last message",
       from + "Subject: t\n\n<STARTREP>x\n\n" + from +
           "MIME-Version: 1.0\nContent-Transfer-Encoding: base64\n\nPFNUQVJUUkVQPlR1c",
       {true, true},
       Lines{"MIME-Version: 1.0", "Content-Transfer-Encoding: base64", "", "<STARTREP>Tu"}},
      {"every message HTML only", from + html + "\n" + from + html, {false, false}, std::nullopt},
      {"unquoted From line with no date in a body",
       from + "Subject: t\n\n<STARTREP>x\n\nFrom the Admiral: hold.\n",
       {true},
       Lines{"Subject: t", "", "<STARTREP>x", "", "From the Admiral: hold."}},
      {"utf-16 with an odd number of bytes",
       string("\xff\xfe<\0S\0T\0A\0R\0T\0R\0E\0P\0>\0a\0b", 25),
       {true},
       Lines{"<STARTREP>a?"}},
      {"utf-16 with an unpaired surrogate",
       string("\xfe\xff\0<\0S\0T\0A\0R\0T\0R\0E\0P\0>\xd8\x00\0b", 26),
       {true},
       Lines{"<STARTREP>?b"}},
      // Copied out a block at a time: quoting is undone at every line's start, blocks' ends too.
      {"a message larger than what is held",
       from + "Subject: t\n\n<STARTREP>x\n" + Repeated(">From y\n>>From z\n", 600000) + "\n" +
           from + "Subject: chat\n\nhi\n",
       {true, false},
       [] {
         // One quoting mark is taken off a line and no more, so a line with two keeps one. The
         // quoted lines come to 600,000 times 17 bytes, about 10 MB, which is over the 8 MB held.
         Lines lines{"Subject: t", "", "<STARTREP>x"};
         for (int i = 0; i < 600000; ++i) {
           lines.push_back("From y");
           lines.push_back(">From z");
         }
         return lines;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    zvtest::ReportFiles files;
    ReportSource source(std::make_unique<TTextFile>(files.Write(c.In)), ReportEncoding::Auto);
    std::vector<bool> reports;
    for (const MessageSummary& message : source.Messages()) reports.push_back(message.HoldsReport);
    EXPECT_EQ(reports, c.Reports);
    const std::optional<int> last = source.LastReport();
    // Checked before the text, so that a file with no report, as when both messages are HTML only,
    // ends here and is not read.
    EXPECT_EQ(last.has_value(), c.Last.has_value());
    if (last) {
      EXPECT_EQ(LinesOf(source.Read(*last)), c.Last);
    }
  }
}

TEST_F(MailReports, HugeHeadersAndDeepNestingEndWell) {
  // 100,000 header lines: all kept, as they stand.
  std::string many = Mime;
  for (int i = 0; i < 100000; ++i) many += "X-Trace: hop " + std::to_string(i) + "\r\n";
  // Comes after all the other fields, so =41 turns into A only if the header was read to its end.
  many += "Content-Transfer-Encoding: quoted-printable\r\n\r\n<STARTREP>=41";
  const std::optional<Lines> manyLines = Decode(many, ReportEncoding::Auto);
  ASSERT_TRUE(manyLines);
  // The 100,000 trace lines, the MIME-Version and encoding fields, the empty line and one line of
  // body make 100,004. A header line dropped or joined to another would change the count.
  EXPECT_EQ(manyLines->size(), 100004u);
  EXPECT_EQ(manyLines->back(), "<STARTREP>A");

  // Parts nested 10,000 deep, far beyond the depth the library follows.
  std::string deep = Mime;
  // Each round opens a multipart with a boundary of its own, b0 to b9999, inside the one before,
  // and none is ever closed.
  for (int i = 0; i < 10000; ++i)
    deep += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" +
            std::to_string(i) + "\r\n";
  deep += "Content-Type: text/plain\r\n\r\n<STARTREP>x\r\n";
  // What comes back, lines or a refusal, is left open; an exception, or a crash from recursing too
  // deep, would fail the test.
  EXPECT_NO_THROW(Decode(deep, ReportEncoding::Auto));
}

}  // namespace
