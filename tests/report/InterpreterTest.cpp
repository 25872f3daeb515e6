// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "RunFixture.h"

namespace {

using zvtest::Lines;

// Prints short reports and compares what the recording device was told to draw with lines written
// out by hand. A report is written to a file, goes through the whole print run, and its trace
// comes back without job and font lines. The table covers line ends, cut commands, page breaks,
// advances, tab stops, fonts and delimiters; a separate test covers pieces of text far longer than
// the rest. The table test sets up a recorder before each row, because all its rows share one
// fixture.
struct ReportCase {
  const char* Name;
  std::vector<std::string> Report;
  Lines Drawn;  // the trace without its job and font lines
};

// Recorder metrics: 7 pt advances 35 and is 65 high, 10 pt 50/95, 12 pt 60/113; a layout unit is
// 2.5 device units, so a plain line feed moves 90. Margins are 50.
const ReportCase Cases[] = {
    {"line ends print nothing",
     {"<STARTREP>", "ab", "cd"},
     {R"(text 50 50 7 regular "ab")", R"(text 120 50 7 regular "cd")", "end"}},
    {"header text is not printed but its commands count",
     {"From: gm <x> <B>", "Hi <STARTREP>there"},
     {R"(text 50 50 12 bold "there")", "end"}},
    {"header advance moves the pen, header break is dropped",
     {"<L.72>", "<P>", "<STARTREP>x"},
     {R"(text 50 230 7 regular "x")", "end"}},
    {"text after the last command of a line is printed",
     {"<STARTREP>a<E>b"},
     {R"(text 50 50 7 regular "a")", R"(text 85 50 10 regular "b")", "end"}},

    // A command cut by a line end
    {"cut command is joined with the next line",
     {"<STARTREP>a<L.3", "6>b"},
     {R"(text 50 50 7 regular "a")", R"(text 50 140 7 regular "b")", "end"}},
    {"empty lines between the halves change nothing",
     {"<STARTREP>a<L.3", "", "", "6>b"},
     {R"(text 50 50 7 regular "a")", R"(text 50 140 7 regular "b")", "end"}},
    {"open after a second line end it is cut to that line's length",
     {"<STARTREP>a<L.1", "abcd", "0>b"},  // held "<L.1abcd" cut to "<L.1", then "<L.10>"
     {R"(text 50 50 7 regular "a")", R"(text 50 75 7 regular "b")", "end"}},
    {"a held command longer than 255 characters is kept whole",
     {"<STARTREP>a<L.", std::string(300, ' ') + "72>b"},
     {R"(text 50 50 7 regular "a")", R"(text 50 230 7 regular "b")", "end"}},

    // Page breaks
    {"first break taken by text is dropped",
     {"<STARTREP><P>x"},
     {R"(text 50 50 7 regular "x")", "end"}},
    {"break taken by a command starts a page and the next text break is dropped",
     {"<STARTREP><P><B>x", "<P>y"},
     {"page 2", R"(text 50 50 12 bold "x")", R"(text 110 50 12 bold "y")", "end"}},
    {"line beginning with a command leaves the break to that command",
     {"<STARTREP>a<P>", "<E>b"},
     {R"(text 50 50 7 regular "a")", "page 2", R"(text 50 50 10 regular "b")", "end"}},
    {"P and DU in a row are one break",
     {"<STARTREP>a<P>b<P><DU>c"},
     {R"(text 50 50 7 regular "a")", R"(text 85 50 7 regular "b")", "page 2",
      R"(text 50 50 7 regular "c")", "end"}},
    {"an unknown command takes a pending break",
     {"<STARTREP><P><p>c"},
     {"page 2", R"(text 50 50 7 regular "c")", "end"}},
    {"the empty command takes a pending break",
     {"<STARTREP><P><:>c"},
     {"page 2", R"(text 50 50 7 regular "c")", "end"}},
    {"a break still pending at the end is dropped",
     {"<STARTREP>a<P>", "", "<P>"},
     {R"(text 50 50 7 regular "a")", "end"}},

    // L and ST
    {"advance forms",
     {"<STARTREP>a<L>b<L.72>c<L.36.3>d<L.36.3.5>e<L.x>f"},
     {R"(text 50 50 7 regular "a")", R"(text 50 140 7 regular "b")", R"(text 50 320 7 regular "c")",
      R"(text 50 590 7 regular "d")", R"(text 50 860 7 regular "e")",
      R"(text 50 860 7 regular "f")", "end"}},
    {"tab stops in list order, then the pen stays",
     {"<STARTREP><ST.5.10.20><T>a<T>b<T>c<T>d"},
     {R"(text 225 50 7 regular "a")", R"(text 400 50 7 regular "b")",
      R"(text 750 50 7 regular "c")", R"(text 785 50 7 regular "d")", "end"}},
    {"an empty last field is column 0",
     {"<STARTREP><ST.5.><T>a<T>b"},
     {R"(text 225 50 7 regular "a")", R"(text 50 50 7 regular "b")", "end"}},
    {"ST without a list clears the stops",
     {"<STARTREP><ST.5><ST><T>a"},
     {R"(text 50 50 7 regular "a")", "end"}},
    {"an advance restarts the stops",
     {"<STARTREP><ST.5><T>a<L><T>b"},
     {R"(text 225 50 7 regular "a")", R"(text 225 140 7 regular "b")", "end"}},

    // The command table
    {"UC is not taken for U",
     {"<STARTREP><U>a b<UC>c d"},
     {R"(text 50 50 7 underline "a")", R"(text 85 50 7 underline " ")",
      R"(text 120 50 7 underline "b")", R"(text 155 50 7 regular "c")",
      R"(text 225 50 7 regular "d")", "end"}},
    {"BX is not taken for B",
     {"<STARTREP><BX>F-!<BC>F"},
     {R"(text 50 50 7 regular "+")", R"(text 85 50 7 regular "-")", R"(text 120 50 7 regular "|")",
      R"(text 155 50 7 regular "F")", "end"}},
    {"the first row of the table wins", {"<STARTREP><L<B>x"}, {R"(text 50 50 12 bold "x")", "end"}},
    {"fonts",
     {"<STARTREP><Z>a<C>b<X>c<E>d"},
     {R"(text 50 50 7 bold "a")", R"(text 85 50 7 regular "b")", R"(text 120 50 12 regular "c")",
      R"(text 180 68 10 regular "d")", "end"}},
    {"baseline shifts",
     {"<STARTREP><SU>a<SB>b<SC>c"},
     {R"(text 50 40 7 regular "a")", R"(text 85 60 7 regular "b")", R"(text 120 50 7 regular "c")",
      "end"}},
    {"commands are case-sensitive", {"<STARTREP><b>x"}, {R"(text 50 50 7 regular "x")", "end"}},

    // Delimiters
    {"other delimiters",
     {"Subject: turn 12 [STARTREP]", "[B]Title[E] text"},
     {R"(text 50 50 12 bold "Title")", R"(text 400 68 10 regular "text")", "end"}},
    {"equal delimiters never make a command", {"a|STARTREP|b", "c|B|d"}, {"end"}},
    {"no close delimiter holds everything from the first open one",
     {"Hi <STARTREP", "text <B> more"},
     {"end"}},
    {"dot as close delimiter: L and ST read to the end of the segment",
     {"<STARTREP.a<L.b<ST.cd<T.e"},
     {R"(text 50 50 7 regular "a")", R"(text 50 50 7 regular "b")", R"(text 85 50 7 regular "cd")",
      R"(text 50 50 7 regular "e")", "end"}},
};

class Interpreter : public zvtest::RunFixture {
 protected:
  // Writes the report, prints it and hands back the trace. The end of the run is checked with
  // EXPECT, since ASSERT can't be used in a function that returns a value. After a failed run the
  // caller therefore still compares the trace, and the log shows both the message and the lines
  // that differ.
  Lines Run(const std::vector<std::string>& report) {
    zvtest::ScriptedRun run;
    run.FileName = Files.WriteLines(report);
    const auto result = Process(run);
    EXPECT_EQ(result.End, RunEnd::Printed) << result.Message.toStdString();
    return Drawn();
  }
  zvtest::ReportFiles Files;
};

TEST_F(Interpreter, TurnsReportLinesIntoPrinting) {
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Must come before Run: the trace is compared whole, so it may hold nothing from the row
    // before, and the pen has to start at the margins on page 1.
    UseRecorder(DefaultPageWidth, DefaultPageHeight);
    // A row that differs doesn't stop the loop, so one run of the test reports all the rows that
    // fail, with the name from SCOPED_TRACE.
    EXPECT_TRUE(zvtest::SameLines(Run(c.Report), c.Drawn));
  }
}

// Joins the quoted part of the text lines in the trace and compares the result with the input.
// Where the pieces were split or placed doesn't matter here, just that no character is lost,
// doubled or out of order.
TEST_F(Interpreter, LongPiecesAreNeverCut) {
  // Text before the first delimiter and the rest of the line, each far beyond 255 characters.
  const std::string before(1000, 'a');
  // A different letter from the first piece, so that swapped pieces show up in the joined string.
  const std::string after(1000, 'b');
  std::string printed;
  for (const auto& line : Run({"<STARTREP>", before + "<E>" + after})) {
    // Takes what stands between the first quote and the closing one. In `text 50 50 7 regular
    // "ab"` the quote is at 21 and the size is 25, so 25 - 21 - 2 = 2 characters are taken from 22
    // on.
    const auto quote = line.find('"');
    // The test for "text " at position 0 is needed because other lines have no quote. For "end",
    // find gives npos, npos + 1 wraps to 0, and "en" would be added to the printed text.
    if (line.rfind("text ", 0) == 0) printed += line.substr(quote + 1, line.size() - quote - 2);
  }
  EXPECT_EQ(printed, before + after);
}

}  // namespace
