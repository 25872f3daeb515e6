// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's markup check, as a game master's script runs it: findings and summaries on
// standard error, nothing on standard output, the exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/support/OutputLines.h"
#include "tests/support/RendererRun.h"
#include "tests/support/ReportFile.h"

namespace {

using zvtest::Expected;
using zvtest::Lines;

using Result = zvtest::RendererResult;
using zvtest::RenderInProcess;

// Runs the renderer's check inside the test process over reports written to a temporary folder,
// and compares all its lines, so that a finding too many fails a test as well as a missing one.
// The tables hold the report's text beside the expected lines, where "F" stands for the report's
// path; Write() puts the text on disk, RenderInProcess() checks it, and Expected() fills in the
// path. Further tests cover refused files, the quiet option, options that do not go together, the
// messages of a mailbox, and the shipped samples.
Lines ErrLines(const Result& result) { return zvtest::SplitLines(result.Err); }

// One message of a mailbox, sent on the given day of March (10 to 31).
std::string Message(int day, const std::string& body) {
  // Not padded with a zero, which is why the day needs two digits to give a proper date line.
  const std::string date = std::to_string(day);
  return "From gm@example.org Sat Mar " + date + " 09:12:40 2026\nFrom: gm@example.org\n" +
         "Subject: turn " + date + "\nDate: Sat, " + date + " Mar 2026 09:12:40 +0100\n\n" + body +
         "\n\n";
}

class Check : public ::testing::Test {
 protected:
  // Without a name each call writes turn.txt again, which suits a loop that checks one report at a
  // time. Reports that have to exist side by side need names of their own. Returns the path to
  // hand to the renderer.
  QString Write(const std::string& bytes, const QString& name = QStringLiteral("turn.txt")) {
    return zvtest::WriteReport(Dir.filePath(name), bytes);
  }
  QTemporaryDir Dir;
};

// The exit status is no field here, because in this table it follows from the number of findings.
struct CheckCase {
  const char* Name;
  std::string Report;
  std::vector<std::string> Findings;  // then the summary line
};

// Has to stand above Cases, which copies it while the globals are initialised in order. It is 600
// characters long, so "<ST", the list and ">x" make the 605 characters that the case's warning
// counts.
const std::string Tabs300 = [] {
  std::string list;
  for (int i = 0; i < 300; ++i) list += ".1";
  return list;
}();

// Columns count from 1: after "<STARTREP>", ten characters, and one letter, a command begins at
// column 12. Numbers wrap at 32 bits: 99999999999 less 23 times 4294967296 is 1215752191, and
// $100000000, which is hexadecimal, leaves 0. A carried command is measured with the whole next
// line: "<L." is 3 characters, the line of 300 blanks and "72>b" is 304, together 307. A
// suggestion is made only where the upper-case form is a command, so "<p>" gets one and "< b >"
// does not.
const CheckCase Cases[] = {
    {"a clean report",
     "From: Lisa <lisa@example.com>\r\nSubject: turn 4\r\n\r\nTurn 4 <STARTREP><B>Report<E><L>\r\n"
     "<ST.5.10.><T>a<T>b<L.72.2><U>under<UC><SU>up<SC><BX>+-+<BC><X>big<C><Z>small<:>\r\n"
     "<P><DU><E>page two # 12\r\n",
     {"F: 2 pages, 0 errors, 0 warnings"}},

    // Errors
    {"no marker line",
     "From: gm\r\nno marker here\r\nSTARTREP at the start is none\r\n",
     {"F: error: no marker line: no line holds STARTREP after its first character",
      "F: 0 pages, 1 errors, 0 warnings"}},
    {"the same delimiter twice is the only finding",
     "Turn <STARTREP<\r\n<B>x<p><L.x>\r\n<L.3\r\n",
     {"F:1:6: error: the open and the close delimiter are the same character, \"<\": no command "
      "is ever recognised and nothing prints",
      "F: 1 pages, 1 errors, 0 warnings"}},
    {"no close delimiter is the only finding",
     "Turn <STARTREP\r\n<B>x<p>\r\n",
     {"F:1:6: error: the marker line ends with STARTREP, so there is no close delimiter: no "
      "command is ever closed and nothing prints",
      "F: 1 pages, 1 errors, 0 warnings"}},
    {"a command still open at the end stands where it began",
     "<STARTREP>\r\nab<L.3\r\n\r\ncd\r\n",
     {"F:2:3: error: the command \"<L.3\" is still open at the end of the file; it and all that "
      "follows it are not printed",
      "F: 1 pages, 1 errors, 0 warnings"}},
    {"more than 255 tab stops",
     "<STARTREP>\r\n<ST" + Tabs300 + ">x\r\n",
     {"F:2:1: warning: 605 characters from the line's first \"<\" on, more than the 255 a line "
      "may hold there",
      "F:2:1: error: \"<ST.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1....\" lists "
      "300 tab stops; only the first 255 are set",
      "F: 1 pages, 1 errors, 1 warnings"}},

    // Warnings
    {"an unknown command, and one its upper case would run",
     "<STARTREP>a< b >c<p>d\r\n",
     {"F:1:12: warning: unknown command \"< b >\"",
      "F:1:18: warning: unknown command \"<p>\"; did you mean <P>?",
      "F: 1 pages, 0 errors, 2 warnings"}},
    {"control characters are shown escaped",
     "<STARTREP>a<\x07\x1b[2J>\r\n",
     {"F:1:12: warning: unknown command \"<\\x07\\x1b[2J>\"", "F: 1 pages, 0 errors, 1 warnings"}},
    {"a suggestion keeps the parameters as written",
     "<STARTREP>a<l.72>b<st.5.x>\r\n",
     {"F:1:12: warning: unknown command \"<l.72>\"; did you mean <L.72>?",
      "F:1:19: warning: unknown command \"<st.5.x>\"; did you mean <ST.5.x>?",
      "F: 1 pages, 0 errors, 2 warnings"}},
    {"fields with characters but no digits",
     "<STARTREP><L.x>a<ST.5.y><L. .2>\r\n",
     {"F:1:11: warning: the field \"x\" of \"<L.x>\" holds no digits and reads as 0",
      "F:1:17: warning: the field \"y\" of \"<ST.5.y>\" holds no digits and reads as 0",
      "F:1:25: warning: the field \" \" of \"<L. .2>\" holds no digits and reads as 0",
      "F: 1 pages, 0 errors, 3 warnings"}},
    {"numbers beyond 32 bits",
     "<STARTREP><L.99999999999>a<ST.-2147483648.2147483648.$100000000>\r\n",
     {"F:1:11: warning: the number \"99999999999\" in \"<L.99999999999>\" is out of the 32-bit "
      "range and reads as 1215752191",
      "F:1:27: warning: the number \"2147483648\" in \"<ST.-2147483648.2147483648.$100000000>\" "
      "is out of the 32-bit range and reads as -2147483648",
      "F:1:27: warning: the number \"$100000000\" in \"<ST.-2147483648.2147483648.$100000000>\" "
      "is out of the 32-bit range and reads as 0",
      "F: 2 pages, 0 errors, 3 warnings"}},
    {"two commands in one segment",
     "<STARTREP>a<L<B>b<ST.5<L>\r\n",
     {"F:1:12: warning: \"<L<B>\" holds <B> and also <L; only <B> is carried out",
      "F:1:18: warning: \"<ST.5<L>\" holds <ST and also <L; only <ST is carried out",
      "F: 1 pages, 0 errors, 2 warnings"}},
    {"markup escaped as HTML",
     "Turn &lt;STARTREP&gt;\r\nx &lt;B&gt;y\r\n",
     {"F:1:9: warning: the markup is escaped as HTML (&lt;STARTREP&gt;): the report went out as "
      "HTML, not as plain text",
      // "&gt;" holds the open delimiter: what follows it is taken for commands.
      "F:1:21: warning: unknown command \";x &\"",
      "F:2:11: error: the command \";y\" is still open at the end of the file; it and all that "
      "follows it are not printed",
      "F: 1 pages, 1 errors, 2 warnings"}},
    {"text before the first command beyond 255 characters",
     "<STARTREP>\r\n" + std::string(300, 'a') + "<B>x\r\n",
     {"F:2:1: warning: 300 characters before the line's first \"<\", more than the 255 a line "
      "may hold there",
      "F: 1 pages, 0 errors, 1 warnings"}},
    {"the marker line is held to the limits too",
     "Turn <STARTREP>" + std::string(300, 'a') + "\r\n",
     {"F:1:6: warning: 310 characters from the line's first \"<\" on, more than the 255 a line "
      "may hold there",
      "F: 1 pages, 0 errors, 1 warnings"}},
    {"a carried command beyond 255 characters with the next line",
     "<STARTREP>\r\na<L.\r\n" + std::string(300, ' ') + "72>b\r\n",
     {"F:2:2: warning: the command \"<L.\" carried over a line end is 307 characters long with the "
      "line that follows, more than the 255 it may have",
      "F: 1 pages, 0 errors, 1 warnings"}},

    // Where a finding stands
    {"a carried segment stands at its open delimiter, the next one on the new line",
     "<STARTREP>\r\nab<p\r\n>c<L.3\r\n6><e>\r\n",
     {"F:2:3: warning: unknown command \"<p>\"; did you mean <P>?",
      "F:4:3: warning: unknown command \"<e>\"; did you mean <E>?",
      "F: 1 pages, 0 errors, 2 warnings"}},
    {"a lone carriage return is dropped and a tab is one column",
     "<STARTREP>\r\na\rb\t<p>\n",
     {"F:2:4: warning: unknown command \"<p>\"; did you mean <P>?",
      "F: 1 pages, 0 errors, 1 warnings"}},

    // The header
    {"the header's unknown segments are no finding, its commands are checked",
     "From: Lisa <lisa@example.com>\r\nReply-To: <p>\r\nCc: <Lisa@example.com>, "
     "<STEVE@example.com>\r\n\r\n<STARTREP>x\r\n",
     {"F:3:5: warning: the field \"com\" of \"<Lisa@example.com>\" holds no digits and reads as 0",
      "F:3:25: warning: the field \"com\" of \"<STEVE@example.com>\" holds no digits and reads "
      "as 0",
      "F: 1 pages, 0 errors, 2 warnings"}},
};

TEST_F(Check, FindingsOfSmallReports) {
  for (const CheckCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Write(c.Report);
    // Each round reads the file that Write() has just replaced, since all cases share one name.
    const Result result = RenderInProcess({QStringLiteral("--check"), path});
    EXPECT_EQ(ErrLines(result), Expected(c.Findings, path));
    // A list of one holds the summary alone, which means a clean report and status 0. Any line
    // before it is an error or a warning here, and either gives 1.
    EXPECT_EQ(result.ExitCode, c.Findings.size() > 1 ? 1 : 0);
    EXPECT_TRUE(result.Out.isEmpty());
  }
}

TEST_F(Check, RefusedFilesHavePrintingsMessage) {
  // Built inside the test because the rows need the folder's path and write their files while the
  // table is filled. Each file has its own name, as all of them exist together when the loop
  // starts.
  const struct {
    const char* Name;
    QString Report;
    QString Message;
  } cases[] = {
      {"missing file", Dir.filePath("missing.txt"), QStringLiteral("File not found.")},
      {"no plain-text part", QStringLiteral(MAIL_FIXTURES "/html-only.eml"),
       QStringLiteral(
           "This e-mail has no plain-text part. Ask your GM to send the report as plain text.")},
      {"empty", Write("", QStringLiteral("empty.txt")),
       QStringLiteral("The file %1 is empty.").arg(Dir.filePath("empty.txt"))},
      {"not text", Write("%PDF-1.4\n", QStringLiteral("turn.pdf")),
       QStringLiteral("%1 is not a text file. Save the e-mail as text and open that file.")
           .arg(Dir.filePath("turn.pdf"))},
      {"folder", Dir.path(), QStringLiteral("%1 is a folder, not a report file.").arg(Dir.path())},
      {"mailbox without a report",
       Write(Message(17, "hello") + Message(18, "bye"), QStringLiteral("none.mbox")),
       QStringLiteral("No message in this mailbox holds a game report.")},
  };
  // Written as turn.txt, a name none of the rows uses, so it replaces none of their files.
  const QString good = Write("<STARTREP>x\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The check goes on with the next report.
    const Result result = RenderInProcess({QStringLiteral("--check"), c.Report, good});
    // A refused file gets an error without line or column, then a summary that counts it as one
    // error and no pages. The clean report's summary after it shows that the run went on.
    EXPECT_EQ(ErrLines(result),
              (Lines{(c.Report + QStringLiteral(": error: ") + c.Message).toStdString(),
                     (c.Report + QStringLiteral(": 0 pages, 1 errors, 0 warnings")).toStdString(),
                     (good + QStringLiteral(": 1 pages, 0 errors, 0 warnings")).toStdString()}));
    // One refused file is enough for 1, although the last report is clean.
    EXPECT_EQ(result.ExitCode, 1);
  }
}

// Findings stay and the status stays; only the lines with the totals go. The option is given once
// before --check and once after it, as the order must not matter.
TEST_F(Check, QuietLeavesOutTheSummaries) {
  // Two names, since both files are handed over in one run.
  const QString clean = Write("<STARTREP>x\r\n", QStringLiteral("clean.txt"));
  const QString broken = Write("<STARTREP><p>\r\n", QStringLiteral("broken.txt"));
  const Result both =
      RenderInProcess({QStringLiteral("-q"), QStringLiteral("--check"), clean, broken});
  EXPECT_EQ(
      ErrLines(both),
      Lines{(broken + QStringLiteral(":1:11: warning: unknown command \"<p>\"; did you mean <P>?"))
                .toStdString()});
  EXPECT_EQ(both.ExitCode, 1);
  const Result quietClean =
      RenderInProcess({QStringLiteral("--check"), QStringLiteral("-q"), clean});
  // A clean report has only a summary to print, so with -q nothing is left.
  EXPECT_TRUE(quietClean.Err.isEmpty()) << quietClean.Err.toStdString();
  EXPECT_EQ(quietClean.ExitCode, 0);
}

TEST_F(Check, CannotBeCombinedWithAnOutput) {
  const QString report = Write("<STARTREP>x\r\n");
  // The last row has no report at all, which is refused in the same way as an output option beside
  // --check.
  const QStringList cases[] = {
      {QStringLiteral("--check"), QStringLiteral("-o"), Dir.filePath("x.pdf"), report},
      {QStringLiteral("--check"), QStringLiteral("-P"), QStringLiteral("office"), report},
      {QStringLiteral("--check"), QStringLiteral("--trace"), report},
      {QStringLiteral("--check"), QStringLiteral("--list"), report},
      {QStringLiteral("--check")},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
    const Result result = RenderInProcess(arguments);
    // 2 means that the command line was refused, apart from the 1 that findings give.
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_TRUE(result.Err.startsWith("zazovuvivi-render: ")) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.isEmpty());
  }
  // The report is still the only file in the folder, so the refusal came before x.pdf was created.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"turn.txt"});
}

// Each message checked is the one printing would print, named in its findings, its lines counted
// in its own text.
TEST_F(Check, MailboxMessagesAreCheckedAsPrintingChoosesThem) {
  // Messages 1 and 3 hold a report and message 2 does not, so each way of choosing gives a
  // different result. The third has a line of text before its marker line, which moves its finding
  // one line down.
  const QString mailbox = Write(
      Message(17, "<STARTREP>x\n<p>") + Message(18, "orders") + Message(19, "hi\n<STARTREP>\n<q>"),
      QStringLiteral("game.mbox"));
  const std::string first = "F:6:1: warning: message 1: unknown command \"<p>\"; did you mean <P>?";
  const std::string firstSummary = "F: message 1: 1 pages, 0 errors, 1 warnings";
  const std::string last = "F:7:1: warning: message 3: unknown command \"<q>\"";
  const std::string lastSummary = "F: message 3: 1 pages, 0 errors, 1 warnings";
  // Without --message the last message that holds a report is checked, here number 3. Asking for
  // message 2 or for a number past the end is an error, while "all" passes over message 2 without
  // a word.
  const struct {
    QStringList Arguments;
    Lines Err;
  } cases[] = {
      {{}, {last, lastSummary}},
      {{QStringLiteral("--message"), QStringLiteral("1")}, {first, firstSummary}},
      {{QStringLiteral("--message"), QStringLiteral("2")},
       {"F: error: Message 2 holds no game report.", "F: 0 pages, 1 errors, 0 warnings"}},
      {{QStringLiteral("--message"), QStringLiteral("4")},
       {"F: error: There is no message 4 in this file.", "F: 0 pages, 1 errors, 0 warnings"}},
      {{QStringLiteral("--message"), QStringLiteral("all")},
       {first, firstSummary, last, lastSummary}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.join(QLatin1Char(' ')).toStdString());
    const Result result = RenderInProcess(QStringList{QStringLiteral("--check")} + c.Arguments +
                                          QStringList{mailbox});
    EXPECT_EQ(ErrLines(result), Expected(c.Err, mailbox));
    // The same for all rows, since each of them ends with a warning or an error.
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Out.isEmpty());
  }
}

// The reports the tests and the package ship: each checks clean or with what we expect of it.
TEST_F(Check, TheSampleAndTheMailFixturesCheckAsExpected) {
  // Starts with the colon because the loop below puts the report's path in front.
  const QString refused = QStringLiteral(
      ": error: This e-mail has no plain-text part. Ask your GM to send the report as plain "
      "text.");
  const QString noPage = QStringLiteral(": 0 pages, 1 errors, 0 warnings");
  // Every other mail fixture prints one clean page.
  const QMap<QString, QStringList> expected = {
      {QStringLiteral(SAMPLE_REPORT), {QStringLiteral(": 2 pages, 0 errors, 0 warnings")}},
      {QStringLiteral(MAIL_FIXTURES "/attachments-only.eml"), {refused, noPage}},
      {QStringLiteral(MAIL_FIXTURES "/html-only.eml"), {refused, noPage}},
      {QStringLiteral(MAIL_FIXTURES "/mailbox.mbox"),
       {QStringLiteral(": message 3: 1 pages, 0 errors, 0 warnings")}},
      {QStringLiteral(MAIL_FIXTURES "/mboxrd.mbox"),
       {QStringLiteral(": message 1: 1 pages, 0 errors, 0 warnings")}},
  };
  // The sample comes first, then each file of the fixtures folder, so a new fixture is checked
  // without a change here unless it needs other lines than the default.
  QStringList reports{QStringLiteral(SAMPLE_REPORT)};
  const QDir mail(QStringLiteral(MAIL_FIXTURES));
  for (const QString& name : mail.entryList(QDir::Files)) reports << mail.filePath(name);
  for (const QString& report : reports) {
    SCOPED_TRACE(report.toStdString());
    const Result result = RenderInProcess({QStringLiteral("--check"), report});
    Lines lines;
    // Only reports that differ from the default have an entry. For html-only.eml this gives two
    // lines, the refusal and the summary without pages.
    for (const QString& line :
         expected.value(report, {QStringLiteral(": 1 pages, 0 errors, 0 warnings")}))
      lines.push_back((report + line).toStdString());
    EXPECT_EQ(ErrLines(result), lines);
  }
}

}  // namespace
