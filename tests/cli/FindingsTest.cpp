// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The check's findings that need the engine's view of the page, as a game master meets them: each
// at its line and column, its JSON form, and the -W filters.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/support/OutputLines.h"

#include "tests/support/RendererRun.h"

namespace {

using zvtest::Expected;
using zvtest::Lines;
using zvtest::SplitLines;

using Result = zvtest::RendererResult;

// Runs the renderer with --check and compares its whole output with the expected lines and exit
// status. A test writes a small report with Write(), hands the path to Render() and splits what
// comes back into lines; in the expected text "F" stands for that path. The first table has a case
// for each kind of finding, often with a near miss that must stay silent. The later tests take the
// same kinds of finding through JSON, the filters and the refusal of wrong options.
Result Render(const QStringList& arguments) { return zvtest::RenderExited(arguments); }

class Findings : public ::testing::Test {
 protected:
  // Opened without text mode, so line ends and form feeds reach the disk exactly as given, which
  // the expected columns rely on. Truncating drops the rest of a longer report written before
  // under the same name. The file is closed on return, so its bytes are written out before the
  // renderer reads them.
  QString Write(const std::string& bytes, const QString& name = QStringLiteral("turn.txt")) {
    QFile file(Dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), qint64(bytes.size()));
    return file.fileName();
  }
  QTemporaryDir Dir;
};

// The status needs its own field because it does not follow from the number of lines: a report
// with nothing but notes has findings and still exits 0, while one warning makes it 1.
struct FindingCase {
  const char* Name;
  std::string Report;
  Lines Findings;  // then the summary line
  int ExitCode;
};

// 94 columns of 10-point text fit on the printable width of A4 from the left margin.
const std::string Filler(90, 'x');

// Filler has to be initialised before this table, which uses it. Its 90 characters and a blank put
// "witchglass" at column 92; with 94 columns to a line, three letters fit, hence "wit" and
// "chglass". In the overprint case 16 characters from column 5 reach column 21, past the second
// stop at 10. In the last case the break at 2:1 leaves page 2 empty, b is on page 3, the second
// form feed leaves page 4 empty, c is on page 5, and the final break opens page 6, which stays
// empty.
const FindingCase Cases[] = {
    {"a clean report of tables, boxes, underlines and money",
     "<STARTREP><B><U>Fleet<UC><E><L.54><ST.4.30><T>Storm Gull<T>#1,240<L>"
     "<T>Grey Heron<T>#96<L><BX>F--7<L>! a !<L>L--J<BC><L><U>under line<UC> #12<P><:>page 2\r\n",
     {"F: 2 pages, 0 errors, 0 warnings"},
     0},
    {"overprint: a T to a stop behind the pen",
     "<STARTREP><ST.5.10><T>A very long name<T>100\r\n",
     {"F:1:42: warning: \"100\" is drawn over the text already on its line: <T> takes stop 2, "
      "column 10, which lies left of the text before it (up to column 21)",
      "F: 1 pages, 0 errors, 1 warnings"},
     1},
    {"stop-off-page: a column beyond the page, at its field",
     "<STARTREP><ST.5.140><T>a<T>b\r\n",
     {"F:1:17: warning: the tab stop at column 140 lies beyond the right edge of the page, which "
      "is 134 columns wide: <T> passes over it",
      "F: 1 pages, 0 errors, 1 warnings"},
     1},
    {"stop-separators: commas, semicolons and blanks between the numbers",
     "<STARTREP><ST.5,25,40><T>a\r\n<ST.5, 25;40>\r\n",
     {"F:1:11: warning: \"<ST.5,25,40>\" separates its tab stops by something else than \".\": "
      "only the first number of \"5,25,40\" is read; did you mean <ST.5.25.40>?",
      "F:2:1: warning: \"<ST.5, 25;40>\" separates its tab stops by something else than \".\": "
      "only the first number of \"5, 25;40\" is read; did you mean <ST.5.25.40>?",
      "F: 1 pages, 0 errors, 2 warnings"},
     1},
    {"tab-past-stops: more T than stops, and T with none",
     "<STARTREP><ST.5><T>a<T>b<L><ST><T>c\r\n",
     {"F:1:21: warning: <T> number 2 on this line, but only 1 tab stop is set: the pen stays "
      "where it is",
      "F:1:32: warning: <T> with no tab stops set: the pen stays where it is",
      "F: 1 pages, 0 errors, 2 warnings"},
     1},
    {"left-on: underline and box drawing at the command that switched them on",
     "<STARTREP>a<U>b\r\n<BX>+--+\r\n",
     {"F:1:12: warning: the underline <U> is still on at the end of the report; end it with <UC>",
      "F:2:1: warning: box drawing <BX> is still on at the end of the report; end it with <BC>",
      "F: 1 pages, 0 errors, 2 warnings"},
     1},
    {"underline-dropped: B after U, and none where the underline ends first",
     "<STARTREP><U><B>Heading<UC><E>\r\n<U>a<E><UC>b<X><U>c<X>d<UC>\r\n",
     {"F:1:14: warning: <B> sets the whole style while the underline is on, so the text after it "
      "is not underlined; write <B><U> to keep it, or end the underline with <UC> before it",
      "F: 1 pages, 0 errors, 1 warnings"},
     1},
    {"box-letters: letters and digits in words, not a box's corners",
     "<STARTREP><BX>F----7<L>! Fleet !<L>! IV !<L>L----J<BC>\r\n",
     {"F:1:26: warning: in box drawing \"Fleet\" prints as \"+leet\": F is drawn as a line; end "
      "box drawing with <BC> before text",
      "F:1:38: warning: in box drawing \"IV\" prints as \"+V\": I is drawn as a line; end box "
      "drawing with <BC> before text",
      "F: 1 pages, 0 errors, 2 warnings"},
     1},
    {"pound-sign: before a letter, another # or at a line's start; money is no finding",
     "<STARTREP>Orders: #GALAXY costs #40\r\n## 1113\r\n",
     {"F:1:19: note: \"#GALAXY\" prints as \"\xc2\xa3GALAXY\": # prints as \xc2\xa3 in this markup",
      "F:2:1: note: \"##\" prints as \"\xc2\xa3\xc2\xa3\": # prints as \xc2\xa3 in this markup",
      "F: 1 pages, 0 errors, 0 warnings, 2 notes"},
     0},
    {"word-cut: a word that would fit a line, not one longer than any",
     "<STARTREP><E>\r\n" + Filler + " witchglass\r\n<L>" + std::string(200, 'y') + "\r\n",
     {"F:2:92: note: the word \"witchglass\" is cut at the right edge: \"wit\" ends the line and "
      "\"chglass\" begins the next",
      "F: 1 pages, 0 errors, 0 warnings, 1 notes"},
     0},
    {"lines-touching: the next line begins above the underline",
     "<STARTREP><B><U>Heading<UC><E><L.30>Text<L><U>under<UC><L>b\r\n",
     {"F:1:31: note: the line moves down 79 device units, less than the 113 of the tallest text "
      "on the line and not below its underline, 83 down: the underline touches the next line; "
      "<L.44> or more keeps them apart",
      "F: 1 pages, 0 errors, 0 warnings, 1 notes"},
     0},
    {"empty-page: a break that leaves a page empty, and an empty last page",
     "<STARTREP>a<P><:>\r\n<P><:>b\f\fc<P><:>\r\n",
     {"F:2:1: note: page 2 is left empty: nothing is printed on it before this page break",
      "F:2:9: note: page 4 is left empty: nothing is printed on it before this page break",
      "F:2:11: note: page 6 stays empty: nothing is printed after this page break",
      "F: 6 pages, 0 errors, 0 warnings, 3 notes"},
     0},
};

TEST_F(Findings, OfSmallReports) {
  for (const FindingCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Write(c.Report);
    const Result result = Render({QStringLiteral("--check"), path});
    // Compares the complete list, so the near misses count too: money such as #40, or a word
    // longer than a whole line, would fail the case if it were reported.
    EXPECT_EQ(SplitLines(result.Err), Expected(c.Findings, path));
    EXPECT_EQ(result.ExitCode, c.ExitCode);
    EXPECT_TRUE(result.Out.isEmpty());
  }
}

// One object per finding and line on standard output, nothing on standard error; control
// characters escaped for JSON, a mailbox's message by number.
TEST_F(Findings, AsJson) {
  // A quote and a control character in the file's name, and another control character in the
  // command, test the escaping in both the "file" and the "text" field.
  const QString plain =
      Write("<STARTREP>#GALAXY<x\x1b>\r\n<ST.5,6>\r\n", QStringLiteral("a\"b\x01.txt"));
  // The separator line is not counted, so the report's line is 3 in the message, and <U> after the
  // ten characters of <STARTREP> is at column 11.
  const QString mailbox = Write(
      "From gm@example.org Sat Mar 14 09:12:40 2026\nFrom: gm@example.org\n\n<STARTREP><U>x\n",
      QStringLiteral("game.mbox"));
  const std::string name = (Dir.path() + QStringLiteral("/a\\\"b\\u0001.txt")).toStdString();
  const std::string box = mailbox.toStdString();
  // The command's control character is escaped twice: the finding's text shows it as \x1b, and
  // JSON then doubles that backslash. A file that cannot be read also gives an object, of kind
  // "refused" with line and column 0, so a script has one form to read. "message" is null outside
  // a mailbox and a number in one.
  const struct {
    QString Report;
    Lines Out;
    int ExitCode;
  } cases[] = {
      {plain,
       {"{\"file\":\"" + name +
            "\",\"message\":null,\"line\":1,\"column\":11,\"kind\":\"pound-sign\",\"severity\":"
            "\"note\",\"text\":\"\\\"#GALAXY\\\" prints as \\\"\xc2\xa3GALAXY\\\": # prints as "
            "\xc2\xa3 in this markup\"}",
        "{\"file\":\"" + name +
            "\",\"message\":null,\"line\":1,\"column\":18,\"kind\":\"unknown-command\","
            "\"severity\":\"warning\",\"text\":\"unknown command \\\"<x\\\\x1b>\\\"\"}",
        "{\"file\":\"" + name +
            "\",\"message\":null,\"line\":2,\"column\":1,\"kind\":\"stop-separators\","
            "\"severity\":\"warning\",\"text\":\"\\\"<ST.5,6>\\\" separates its tab stops by "
            "something else than \\\".\\\": only the first number of \\\"5,6\\\" is read; did "
            "you mean <ST.5.6>?\"}"},
       1},
      {mailbox,
       {"{\"file\":\"" + box +
        "\",\"message\":1,\"line\":3,\"column\":11,\"kind\":\"left-on\",\"severity\":"
        "\"warning\",\"text\":\"the underline <U> is still on at the end of the report; end it "
        "with <UC>\"}"},
       1},
      {Dir.filePath(QStringLiteral("missing.txt")),
       {"{\"file\":\"" + Dir.filePath(QStringLiteral("missing.txt")).toStdString() +
        "\",\"message\":null,\"line\":0,\"column\":0,\"kind\":\"refused\",\"severity\":"
        "\"error\",\"text\":\"File not found.\"}"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Report.toStdString());
    const Result result =
        Render({QStringLiteral("--check"), QStringLiteral("--format=json"), c.Report});
    // There is no summary in this form: the objects are all that is printed.
    EXPECT_EQ(SplitLines(result.Out), c.Out);
    EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();
    EXPECT_EQ(result.ExitCode, c.ExitCode);
  }
}

TEST_F(Findings, FiltersLeaveOutKindsAndNotesButNeverErrors) {
  // One report with a note, two warnings and an error, so that each filter has something to take
  // away and something to leave. The command left open has to come last, because it swallows all
  // that follows it.
  const QString report =
      Write("<STARTREP>#GALAXY<p><BX>Fleet<BC><P><:>x<L.3\r\n", QStringLiteral("turn.txt"));
  const std::string pound =
      "F:1:11: note: \"#GALAXY\" prints as \"\xc2\xa3GALAXY\": # prints "
      "as \xc2\xa3 in this markup";
  const std::string unknown = "F:1:18: warning: unknown command \"<p>\"; did you mean <P>?";
  const std::string letters =
      "F:1:25: warning: in box drawing \"Fleet\" prints as \"+leet\": F "
      "is drawn as a line; end box drawing with <BC> before text";
  const std::string open =
      "F:1:41: error: the command \"<L.3\" is still open at the end of the "
      "file; it and all that follows it are not printed";
  // The summary counts what is left after filtering: without box-letters the two warnings become
  // one. With no notes left, the summary drops that part instead of saying 0. The error is in
  // every row, and keeps the status at 1.
  const struct {
    QStringList Filters;
    Lines Err;
    int ExitCode;
  } cases[] = {
      {{}, {pound, unknown, letters, open, "F: 2 pages, 1 errors, 2 warnings, 1 notes"}, 1},
      {{QStringLiteral("-Wno-box-letters")},
       {pound, unknown, open, "F: 2 pages, 1 errors, 1 warnings, 1 notes"},
       1},
      {{QStringLiteral("-Wno-notes"), QStringLiteral("-Wno-unknown-command")},
       {letters, open, "F: 2 pages, 1 errors, 1 warnings"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Filters.join(QLatin1Char(' ')).toStdString());
    const Result result =
        Render(QStringList{QStringLiteral("--check")} + c.Filters + QStringList{report});
    EXPECT_EQ(SplitLines(result.Err), Expected(c.Err, report));
    EXPECT_EQ(result.ExitCode, c.ExitCode);
  }

  // With every warning left out, notes and what is turned off exit 0.
  const QString warned = Write("<STARTREP>#GALAXY<p>\r\n", QStringLiteral("warned.txt"));
  const Result quiet = Render({QStringLiteral("--check"), QStringLiteral("-Wno-unknown-command"),
                               QStringLiteral("-q"), warned});
  // The note is still printed, as only the one kind was turned off and -q takes away just the
  // summary.
  EXPECT_EQ(SplitLines(quiet.Err), Expected({pound}, warned));
  // A warning that was filtered out no longer counts for the status, and a note never did.
  EXPECT_EQ(quiet.ExitCode, 0);

  // A file named like a filter is a report after "--", and -W is never another option's value.
  const QString named = Write("<STARTREP><p>\r\n", QStringLiteral("-Wno-notes"));
  const Result afterDashes =
      Render({QStringLiteral("--check"), QStringLiteral("-q"), QStringLiteral("--"), named});
  // 1 comes from the warning in the file; a command line that was refused would give 2.
  EXPECT_EQ(afterDashes.ExitCode, 1);
  EXPECT_TRUE(afterDashes.Err.contains("unknown command")) << afterDashes.Err.toStdString();
}

TEST_F(Findings, FilterUsageErrors) {
  const QString report = Write("<STARTREP>x\r\n");
  // Each row has one mistake, so the message can name only that one. A kind that is an error and a
  // kind that does not exist are refused with different words. The last row gives the format once
  // with "=" and once as a separate argument, which count as the same option.
  const struct {
    QStringList Arguments;
    const char* Message;
  } cases[] = {
      {{QStringLiteral("--check"), QStringLiteral("-Wno-open-at-end"), report},
       "zazovuvivi-render: -Wno-open-at-end: errors cannot be turned off."},
      {{QStringLiteral("--check"), QStringLiteral("-Wno-bogus"), report},
       "zazovuvivi-render: Unknown kind of finding in -Wno-bogus; zazovuvivi-markup(5) lists "
       "them."},
      {{QStringLiteral("--check"), QStringLiteral("-Wall"), report},
       "zazovuvivi-render: Unknown option -Wall: -W takes no-KIND or no-notes."},
      {{QStringLiteral("--trace"), QStringLiteral("-Wno-notes"), report},
       "zazovuvivi-render: -W and --format go with --check."},
      {{QStringLiteral("--trace"), QStringLiteral("--format=json"), report},
       "zazovuvivi-render: -W and --format go with --check."},
      {{QStringLiteral("--check"), QStringLiteral("--format=xml"), report},
       "zazovuvivi-render: Unknown format: xml"},
      {{QStringLiteral("--check"), QStringLiteral("--format=json"), QStringLiteral("--format"),
        QStringLiteral("text"), report},
       "zazovuvivi-render: An option is given more than once."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.join(QLatin1Char(' ')).toStdString());
    const Result result = Render(c.Arguments);
    // Refused before a report is checked, hence 2 and not the status of a finding.
    EXPECT_EQ(result.ExitCode, 2);
    // Exactly two lines, the cause and the hint at --help, with no finding or summary among them.
    EXPECT_EQ(SplitLines(result.Err),
              (Lines{c.Message,
                     "zazovuvivi-render: Try 'zazovuvivi-render --help' for more "
                     "information."}));
    // Holds for --trace too, whose output would otherwise show that the run had begun.
    EXPECT_TRUE(result.Out.isEmpty());
  }
}

}  // namespace
