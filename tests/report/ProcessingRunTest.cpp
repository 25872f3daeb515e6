// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "RunFixture.h"
#include "platform/Errors.h"

namespace {

using zvtest::Lines;
using RunEnd = RunEnd;

// Checks how a print run ends and what it leaves behind. Tests script the file name and the answer
// of the print dialog, process the report and look at the result, the dialogs shown, the window
// calls, the pauses and the recorder's trace. Several also count open files before and after the
// run, to see that the report is closed on every way out they try.
const QString CorruptMessage = QStringLiteral(
    "I'm sorry but the file you have selected appears to be corrupt.  Please contact your GM to "
    "get a new copy of the item.");

// Counts this process's descriptors through Linux's /proc. The number means nothing by itself;
// tests compare two counts taken around a run.
qsizetype OpenFileCount() {
  return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

class ProcessingRun : public zvtest::RunFixture {
 protected:
  zvtest::ReportFiles Files;
  zvtest::ScriptedRun Run;
};

// The scripted run is used as it is, with no file name set.
TEST_F(ProcessingRun, EmptyPathAsksForAFileName) {
  const auto result = Process(Run);
  EXPECT_EQ(result.End, RunEnd::ReportRefused);
  EXPECT_EQ(result.Message, "You have not assigned a filename!");
  EXPECT_EQ(Run.PrintDialogsShown, 0);
  EXPECT_TRUE(Trace().empty());
}

TEST_F(ProcessingRun, MissingFileIsAnErrorBeforeTheDialog) {
  Run.FileName = Files.Path(QStringLiteral("missing.txt"));
  const auto result = Process(Run);
  // A file that can't be found has an end of its own, apart from ReportRefused for a file that was
  // read and turned down.
  EXPECT_EQ(result.End, RunEnd::ReportUnreadable);
  EXPECT_EQ(result.Message, "File not found");
  EXPECT_EQ(Run.PrintDialogsShown, 0);
  EXPECT_TRUE(Trace().empty());
}

TEST_F(ProcessingRun, FileWithoutMarkerLineIsRefused) {
  // The marker needs a character before STARTREP: a line that starts with the word doesn't count,
  // even with <STARTREP> later in it. Byte 26 ends the text, so a marker behind it isn't seen.
  const struct {
    const char* Name;
    std::string Bytes;
    bool Empty = false;  // said so rather than blamed on the report
  } cases[] = {
      {"empty file", "", true},
      {"no STARTREP", "From: gm@example.org\r\nTurn 4\r\n"},
      {"STARTREP only at line starts", "STARTREP\r\nSTARTREP <STARTREP>\r\n"},
      {"lower case", "<startrep>\r\n"},
      {"marker after byte 26", "report\r\n\x1A<STARTREP>\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    zvtest::ScriptedRun run;
    run.FileName = Files.Write(c.Bytes);
    // Taken after the report is written, so that just the run itself lies between the two counts.
    const auto filesBefore = OpenFileCount();
    const auto result = Process(run);
    EXPECT_EQ(result.End, RunEnd::ReportRefused);
    EXPECT_EQ(result.Message, c.Empty ? "The file " + run.FileName + " is empty." : CorruptMessage);
    EXPECT_EQ(run.PrintDialogsShown, 0);
    EXPECT_EQ(OpenFileCount(), filesBefore);
  }
  // One check after the loop is enough, since the recorder isn't replaced between the rows.
  EXPECT_TRUE(Trace().empty());
}

TEST_F(ProcessingRun, CancelledDialogPrintsAndShowsNothing) {
  Run.FileName = Files.WriteLines({"<STARTREP>text"});
  Run.PrintDialogAnswer = false;
  const auto filesBefore = OpenFileCount();
  const auto result = Process(Run);
  EXPECT_EQ(Run.PrintDialogsShown, 1);
  EXPECT_EQ(result.End, RunEnd::CancelledBeforePrinting);
  // Cancelling is the user's choice and not an error, so there is no message to show.
  EXPECT_TRUE(result.Message.isEmpty());
  EXPECT_TRUE(Trace().empty());
  EXPECT_TRUE(Windows.Calls.empty());
  EXPECT_EQ(OpenFileCount(), filesBefore);
}

TEST_F(ProcessingRun, MarkerOnlyGivesOneEmptyPageAndPutsTheWindowsBack) {
  Run.FileName = Files.WriteLines({"<STARTREP>"});
  EXPECT_EQ(Process(Run).End, RunEnd::Printed);
  const Lines trace = Trace();
  // An ASSERT, as front and back below need a trace that isn't empty.
  ASSERT_EQ(trace.size(), 8u);
  EXPECT_EQ(trace.front(), R"(job "Quorvel Printer System" 4800 6500)");
  EXPECT_EQ(trace.back(), "end");
  // The order counts: the status text is set before the window shows, and the main window is
  // enabled again before the status window is hidden.
  EXPECT_TRUE(
      zvtest::SameLines(Windows.Calls, {"status Printing Page 1...", "show status", "disable main",
                                        "enable main", "hide status", "status Printing Page"}));
  EXPECT_EQ(Sleeps.size(), 0u);
}

// Both the rest of the line after byte 26 and the lines that follow are left out.
TEST_F(ProcessingRun, Byte26EndsThePrinting) {
  Run.FileName = Files.Write("<STARTREP>ab\x1A<B>cd\r\nef\r\n");
  EXPECT_EQ(Process(Run).End, RunEnd::Printed);
  EXPECT_TRUE(zvtest::SameLines(Drawn(), {R"(text 50 50 7 regular "ab")", "end"}));
}

TEST_F(ProcessingRun, PagesAreCountedWithoutPauses) {
  // The <E> after each <P> takes the break. Text right after the first <P> would drop it, and
  // there would be fewer than three pages.
  Run.FileName = Files.WriteLines({"<STARTREP>a<P><E>b<P><E>c"});
  EXPECT_EQ(Process(Run).End, RunEnd::Printed);
  EXPECT_EQ(Sleeps, (std::vector<uint32_t>{}));
  EXPECT_NE(std::find(Windows.Calls.begin(), Windows.Calls.end(), "status Printing Page 3..."),
            Windows.Calls.end());
}

TEST_F(ProcessingRun, PrinterFailureEndsTheJobAndClosesTheFile) {
  // Surface calls: BeginDoc 1, "a" 2, NewPage 3, "b" 4, EndDoc 5.
  for (const int failAt : {1, 2, 3, 5}) {
    SCOPED_TRACE(failAt);
    UseRecorder(DefaultPageWidth, DefaultPageHeight);
    // The passes share one list of calls, and an "enable main" left from the pass before must not
    // be found in this one.
    Windows.Calls.clear();
    // Comes after UseRecorder, so that the failure is set on the recorder this pass prints to.
    Device().FailAtCall(failAt);
    zvtest::ScriptedRun run;
    run.FileName = Files.WriteLines({"<STARTREP>a", "<P><E>b"});
    const auto filesBefore = OpenFileCount();
    const auto result = Process(run);
    EXPECT_EQ(result.End, RunEnd::OutputFailed);
    EXPECT_EQ(result.Message, "Printer error");
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(OpenFileCount(), filesBefore);
    // Whatever was disabled or shown is put back.
    const auto disabled = std::find(Windows.Calls.begin(), Windows.Calls.end(), "disable main");
    // A failure before the main window was disabled leaves nothing to put back.
    if (disabled != Windows.Calls.end()) {
      // The search starts at the disabling, so a call made before it doesn't count as putting the
      // window back.
      EXPECT_NE(std::find(disabled, Windows.Calls.end(), "enable main"), Windows.Calls.end());
      EXPECT_NE(std::find(disabled, Windows.Calls.end(), "hide status"), Windows.Calls.end());
    }
  }

  // The next run prints as if nothing had happened.
  UseRecorder(DefaultPageWidth, DefaultPageHeight);
  // Uses a new recorder with no failure set, to show that the failed jobs left no state behind
  // that stops a later one.
  zvtest::ScriptedRun again;
  again.FileName = Files.WriteLines({"<STARTREP>x"});
  EXPECT_EQ(Process(again).End, RunEnd::Printed);
  EXPECT_TRUE(zvtest::SameLines(Drawn(), {R"(text 50 50 7 regular "x")", "end"}));
}

}  // namespace
