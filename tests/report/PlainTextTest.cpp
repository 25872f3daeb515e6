// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reports without markup, printed line by line as they stand, through the recorder.
#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "RunFixture.h"

namespace {

using zvtest::Lines;

// Prints reports without markup and checks where their words land, which message of a mailbox is
// shown and when the user is asked. Test reports come from string literals or from fixture files
// read here, are written to a file and go through ProcessReport with the recorder as device. Tests
// set the question in Ask before they call Print, which puts it into the request. The results are
// then read from the returned RunResult and from the recorder's trace.
std::string Fixture(const char* name) {
  // QStringLiteral takes literals only, so the folder from the build and the slash are joined by
  // the compiler and the name is added at run time.
  QFile file(QStringLiteral(PLAIN_FIXTURES "/") + QLatin1String(name));
  // An unreadable fixture comes back as an empty string. The caller has to check for that, as
  // LinesPrintAsTheyStand does before it prints.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

class PlainText : public zvtest::RunFixture {
 protected:
  // Runs one report with the given layout and returns the result unchecked, because some tests
  // expect a refusal or a cancelled run. Plain text is the default; the test of the question
  // passes Markup to get asked.
  RunResult Print(const QString& path, ReportLayout layout = ReportLayout::PlainText) {
    RunRequest request;
    request.FileName = path;
    request.Layout = layout;
    // Ask is read at this point, so setting it after the call has no effect on the run.
    request.AskPlainText = Ask;
    request.MakeDevice = [this] { return LendRecorder(); };
    return ProcessReport(Session(), request);
  }
  zvtest::ReportFiles Files;
  // Left empty it means there is nobody to ask, and a text without a marker line is then refused
  // when printed as markup.
  std::function<bool(const QString&)> Ask;
};

// On the recorder's page, 4800 wide: 95 cells of 10 point fit beside the margin of 50, and 135
// of 7 point. A line is 90 units down.
TEST_F(PlainText, LinesPrintAsTheyStand) {
  // At 10 point this would end at 50 + 100 * 50 = 5050, past the page width of 4800; at 7 point it
  // ends at 50 + 100 * 35 = 3550 and fits.
  const std::string hundred(100, 'x');
  // Words are drawn one by one and blanks just move the pen: "Turn" takes 4 cells and a blank 1,
  // so the next word is at 50 + 5 * 50 = 300. A tab goes to the next multiple of eight cells:
  // after 90 cells that is 96, at 7 point 50 + 96 * 35 = 3410. The recorder escapes quotes and
  // bytes beyond ASCII, so the raw strings show them with a backslash.
  const struct {
    const char* Name;
    std::string Bytes;
    Lines Drawn;
  } cases[] = {
      {"a turn report: tabs, a form feed, \"#\", <B> and empty lines",
       Fixture("turn-report.txt"),
       {
           R"(text 50 50 10 regular "Turn")",
           R"(text 300 50 10 regular "Report")",
           R"(text 650 50 10 regular "for")",
           R"(text 850 50 10 regular "Faction")",
           R"(text 1250 50 10 regular "Wanderers")",
           R"(text 1750 50 10 regular "(17),")",
           R"(text 2050 50 10 regular "Turn")",
           R"(text 2300 50 10 regular "5")",
           // Tab stops every eight cells from the margin: 450, 850, ...
           R"(text 50 140 10 regular "Status:")",
           R"(text 450 140 10 regular "active")",
           R"(text 850 140 10 regular "Silver:")",
           R"(text 1250 140 10 regular "1200")",
           R"(text 50 320 10 regular "Unit")",
           R"(text 450 320 10 regular "Men")",
           R"(text 850 320 10 regular "Skills")",
           R"(text 50 410 10 regular "Scouts")",
           "text 400 410 10 regular \"(101)\"",
           R"(text 850 410 10 regular "3")",
           R"(text 1250 410 10 regular "OBSE")",
           R"(text 1500 410 10 regular "2")",
           R"(text 50 500 10 regular "Traders")",
           "text 450 500 10 regular \"(102)\"",
           R"(text 850 500 10 regular "12")",
           R"(text 1250 500 10 regular "TRAD")",
           R"(text 1500 500 10 regular "1")",
           R"(text 50 590 10 regular "<B>Rumours</B>:")",
           R"(text 850 590 10 regular "none")",
           // The form feed's line ends the page; the empty line after it starts the next one.
           "page 2",
           R"(text 50 140 10 regular "Orders")",
           R"(text 400 140 10 regular "template:")",
           R"(text 50 230 10 regular "#orders")",
           R"(text 450 230 10 regular "17")",
           R"(text 600 230 10 regular "\"secret\"")",
           R"(text 50 320 10 regular "unit")",
           R"(text 300 320 10 regular "101")",
           R"(text 450 410 10 regular "move")",
           R"(text 700 410 10 regular "N")",
           R"(text 50 500 10 regular "#end")",
           // The last form feed has nothing after it.
           "end",
       }},
      {"\"#\" inside a word and alone",
       "a#b # c#\r\n",
       {
           R"(text 50 50 10 regular "a#b")",
           R"(text 250 50 10 regular "#")",
           R"(text 350 50 10 regular "c#")",
           "end",
       }},
      {"form feeds: at the start, twice, and inside a line",
       "\fone\f\f\r\ntwo\fthree\r\n",
       {
           R"(text 50 50 10 regular "one")",
           "page 2",
           R"(text 50 50 10 regular "two")",
           "page 3",
           R"(text 50 50 10 regular "three")",
           "end",
       }},
      {"95 cells fit at 10 point, and trailing blanks draw nothing",
       std::string(95, 'y') + "     \r\n",
       {"text 50 50 10 regular \"" + std::string(95, 'y') + "\"", "end"}},
      {"a line of 100 cells takes 7 point for the whole report",
       "short\r\n" + hundred + "\r\n",
       {
           R"(text 50 50 7 regular "short")",
           "text 50 140 7 regular \"" + hundred + "\"",
           "end",
       }},
      {"a tab's blanks count towards the width",
       std::string(90, 'z') + "\tw\r\n",
       {
           "text 50 50 7 regular \"" + std::string(90, 'z') + "\"",
           R"(text 3410 50 7 regular "w")",
           "end",
       }},
      {"a line too long even for 7 point wraps at the right edge",
       "head " + std::string(140, 'q') + " tail\r\n",
       {
           R"(text 50 50 7 regular "head")",
           // 130 cells of 35 from x = 225 reach 4775, short of 4800.
           "text 225 50 7 regular \"" + std::string(130, 'q') + "\"",
           "text 50 140 7 regular \"" + std::string(10, 'q') + "\"",
           R"(text 435 140 7 regular "tail")",
           "end",
       }},
      {"a marker line prints as it stands",
       "<STARTREP><B>Turn<L>\r\n",
       {R"(text 50 50 10 regular "<STARTREP><B>Turn<L>")", "end"}},
      {"a MIME message: its header decoded, then its text part",
       Fixture("turn-message.eml"),
       {
           R"(text 50 50 10 regular "From:")",
           R"(text 350 50 10 regular "G\xfcnter")",
           R"(text 700 50 10 regular "Spielleiter")",
           R"(text 1300 50 10 regular "<gm@example.org>")",
           R"(text 50 140 10 regular "To:")",
           R"(text 250 140 10 regular "player@example.org")",
           R"(text 50 230 10 regular "Date:")",
           R"(text 350 230 10 regular "Sat,")",
           R"(text 600 230 10 regular "07")",
           R"(text 750 230 10 regular "Mar")",
           R"(text 950 230 10 regular "2026")",
           R"(text 1200 230 10 regular "09:12:40")",
           R"(text 1650 230 10 regular "+0100")",
           R"(text 50 320 10 regular "Subject:")",
           R"(text 500 320 10 regular "Turn")",
           R"(text 750 320 10 regular "5")",
           R"(text 850 320 10 regular "\x97")",
           R"(text 950 320 10 regular "Wanderers")",
           R"(text 50 500 10 regular "Faction:")",
           R"(text 500 500 10 regular "Wanderers")",
           R"(text 50 590 10 regular "Silver:")",
           R"(text 450 590 10 regular "1200")",
           R"(text 700 590 10 regular "\x80")",
           "end",
       }},
      {"a file that only looks like a message prints whole",
       "From: gm@example.org\r\nSubject: Turn 5\r\n\r\nbody\r\n",
       {
           R"(text 50 50 10 regular "From:")",
           R"(text 350 50 10 regular "gm@example.org")",
           R"(text 50 140 10 regular "Subject:")",
           R"(text 500 140 10 regular "Turn")",
           R"(text 750 140 10 regular "5")",
           R"(text 50 320 10 regular "body")",
           "end",
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The font size is chosen for a whole report and positions start at the top of page 1, so each
    // row needs a trace of its own.
    UseRecorder(DefaultPageWidth, DefaultPageHeight);
    // Catches a fixture file that could not be read. An empty report would be refused, and the
    // failure would then seem to lie in the printing.
    ASSERT_FALSE(c.Bytes.empty());
    // The bytes are written with the line ends given in the row, among them the CR LF after a form
    // feed that the page break cases depend on.
    const RunResult result = Print(Files.Write(c.Bytes));
    EXPECT_EQ(result.End, RunEnd::Printed) << result.Message.toStdString();
    EXPECT_TRUE(zvtest::SameLines(Drawn(), c.Drawn));
  }
}

// Prints one message out of a mailbox of two. The header is shown with From before Subject, though
// the mailbox has them the other way round, and neither X-Mailer nor the separator line is
// printed.
TEST_F(PlainText, MailboxMessageShowsItsOwnHeader) {
  // The subject is an encoded word: "_" stands for a blank and "=FC" for one byte, so it prints as
  // four words. The second message is there so that printing the wrong one, or both, would show.
  const std::string mailbox =
      "From gm@example.org Sat Mar  7 09:12:40 2026\n"
      "Subject: =?ISO-8859-1?Q?Runde_5_f=FCr_Wanderers?=\n"
      "X-Mailer: none\n"
      "From: gm@example.org\n"
      "\n"
      "Line one\n"
      "\n"
      "From gm@example.org Sat Mar 14 09:12:40 2026\n"
      "From: gm@example.org\n"
      "\n"
      "Second\n";
  // Filled in here rather than through Print, which has no way to pass ChooseMessage.
  RunRequest request;
  request.FileName = Files.Write(mailbox, QStringLiteral("turns.mbox"));
  request.Layout = ReportLayout::PlainText;
  // Choice 1 is the first message: "Line one" is expected in the trace and "Second" is not.
  request.ChooseMessage = [](ReportSource&) { return MessageChoice{1, {}}; };
  request.MakeDevice = [this] { return LendRecorder(); };
  // If the run did not print there is no use in comparing the trace, so the test ends here.
  ASSERT_EQ(ProcessReport(Session(), request).End, RunEnd::Printed);
  // The decoded \xfc counts as one cell: the word at 900 takes 3 cells and a blank, which puts the
  // next at 900 + 4 * 50 = 1100. The empty line after the header takes a line too, so the body
  // starts at 320 and not at 230.
  EXPECT_TRUE(zvtest::SameLines(Drawn(), {
                                             R"(text 50 50 10 regular "From:")",
                                             R"(text 350 50 10 regular "gm@example.org")",
                                             R"(text 50 140 10 regular "Subject:")",
                                             R"(text 500 140 10 regular "Runde")",
                                             R"(text 800 140 10 regular "5")",
                                             R"(text 900 140 10 regular "f\xfcr")",
                                             R"(text 1100 140 10 regular "Wanderers")",
                                             R"(text 50 320 10 regular "Line")",
                                             R"(text 300 320 10 regular "one")",
                                             "end",
                                         }));
}

// Printing as markup, a text without a marker line is asked about; files that are not text are
// refused in their own words, whatever the layout.
TEST_F(PlainText, TheQuestionDecidesAndOtherRefusalsStay) {
  // The files are written before the table because their paths are part of the expected messages.
  const QString plain = Files.Write("Turn 5\r\n", QStringLiteral("turn.txt"));
  const QString empty = Files.Write("", QStringLiteral("empty.txt"));
  const QString binary = Files.Write(std::string("PK\x03\x04", 4), QStringLiteral("turn.zip"));
  // Rows that expect no question may still supply an answer. If "plain text asks nothing" did ask,
  // the answer false would cancel the run, and for the empty and the binary file a question would
  // show in the count.
  const struct {
    const char* Name;
    QString Path;
    ReportLayout Layout;
    std::vector<bool> Answers;  // the question's, in turn; none: nobody to ask
    RunEnd End;
    int Asked;
    QString Message;
  } cases[] = {
      {"printed as plain text", plain, ReportLayout::Markup, {true}, RunEnd::Printed, 1, {}},
      {"cancelled", plain, ReportLayout::Markup, {false}, RunEnd::CancelledBeforePrinting, 1, {}},
      {"nobody to ask",
       plain,
       ReportLayout::Markup,
       {},
       RunEnd::ReportRefused,
       0,
       QStringLiteral("I'm sorry but the file you have selected appears to be corrupt.  Please "
                      "contact your GM to get a new copy of the item.")},
      {"plain text asks nothing", plain, ReportLayout::PlainText, {false}, RunEnd::Printed, 0, {}},
      {"empty",
       empty,
       ReportLayout::Markup,
       {true},
       RunEnd::ReportRefused,
       0,
       "The file " + empty + " is empty."},
      {"empty as plain text",
       empty,
       ReportLayout::PlainText,
       {},
       RunEnd::ReportRefused,
       0,
       "The file " + empty + " is empty."},
      {"not text",
       binary,
       ReportLayout::Markup,
       {true},
       RunEnd::ReportRefused,
       0,
       binary + " is not a text file. Save the e-mail as text and open that file."},
      {"not text as plain text",
       binary,
       ReportLayout::PlainText,
       {},
       RunEnd::ReportRefused,
       0,
       binary + " is not a text file. Save the e-mail as text and open that file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    UseRecorder(DefaultPageWidth, DefaultPageHeight);
    std::vector<QString> asked;
    std::vector<bool> answers = c.Answers;
    // Ask belongs to the fixture and outlives the loop body. The function from the row before
    // refers to that row's asked and answers, which no longer exist, so it must be dropped even
    // when this row sets no new one.
    Ask = nullptr;
    if (!answers.empty())
      Ask = [&](const QString& name) {
        // Recorded before the answer is looked up: the first question makes the size 1 and so
        // takes answers[0]. A row has to list an answer for each question its run asks.
        asked.push_back(name);
        return answers[asked.size() - 1];
      };
    const RunResult result = Print(c.Path, c.Layout);
    EXPECT_EQ(result.End, c.End);
    EXPECT_EQ(result.Message, c.Message);
    // An ASSERT, because the next step reads asked[0], which must exist when a question was
    // expected.
    ASSERT_EQ(int(asked.size()), c.Asked);
    if (c.Asked) {
      // The question is given the full path of the report, not just the file name.
      EXPECT_EQ(asked[0], c.Path);
    }
    // The rows that print all use the same file, "Turn 5", so one expected trace serves them
    // whatever layout was asked for.
    if (c.End == RunEnd::Printed) {
      EXPECT_TRUE(zvtest::SameLines(
          Drawn(), {R"(text 50 50 10 regular "Turn")", R"(text 300 50 10 regular "5")", "end"}));
    } else {
      // Trace, unlike Drawn, keeps the job and font lines. Empty here means that no print job was
      // even begun.
      EXPECT_TRUE(Trace().empty());
    }
  }
}

}  // namespace
