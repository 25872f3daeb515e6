// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "RecorderFixture.h"
#include "engine/CustomPrinters.h"
#include "platform/Errors.h"
#include "platform/Printer.h"

using namespace CustomPrinters;
using zvtest::Lines;
using zvtest::SameLines;

namespace {

// Runs the layout engine against a recording print device and checks what reached the device, what
// reached the progress windows, and the pen, margins and flags left in State(). The engine's
// functions are free functions working on the current session, so a test sets up its device first,
// begins a job, calls them in order and then compares. BeginPrintJob alone leaves the pen at 0 in
// 10 point; after BeginJobAsRun text starts at 50,50 in 7 point. Trace() includes the job and font
// lines, which the expectations for Drawn() leave out. Expected positions come from a 4800 by 6500
// page, a scale of 2.5 device units per layout unit and the cell sizes in FontLines. Tables of
// rows feed the parameterized suites built on this fixture.
class EngineTest : public zvtest::RecorderFixture {};

// Recorded as a job begins. The advances 35, 50 and 60 and the heights 65, 95 and 113 are behind
// the positions expected further down: small text after large goes down by 113 - 65 = 48, so from
// 50 to 98.
const Lines FontLines = {
    "font 7 regular 35 65 35", "font 7 bold 35 65 35",      "font 10 regular 50 95 50",
    "font 10 bold 50 95 50",   "font 12 regular 60 113 60", "font 12 bold 60 113 60",
};

// Uses the recorder's own spelling of a style, such as "bold+underline", so that a font's state
// and a drawn line are compared in the same words.
std::string StyleOf(const TFont& font) { return RecorderDevice::StyleName(font.Style); }

// --- Job and pages ---

TEST_F(EngineTest, BeginPrintJobSetsUpJobFontsAndWindows) {
  // Called without BeginJobAsRun, so neither margins nor the small font are in force: the pen
  // stays at 0 and the canvas font is 10 point.
  BeginPrintJob();

  // The job line has to come first, because fonts can be measured only on an open document.
  Lines expected = {"job \"Quorvel Printer System\" 4800 6500"};
  expected.insert(expected.end(), FontLines.begin(), FontLines.end());
  EXPECT_TRUE(SameLines(Trace(), expected));
  EXPECT_EQ(State().PenX, 0);
  EXPECT_EQ(State().PenY, 0);
  EXPECT_EQ(State().PrintableWidth, 4800);
  EXPECT_EQ(State().PrintableHeight, 6500);
  // 6500 / 2600 = 2.5, which a binary float holds exactly, so a plain comparison will do.
  EXPECT_EQ(State().LayoutScale, 2.5);
  EXPECT_EQ(State().PageNumber, 1);
  // Entry 0 of the table holds the width of one column; the stops themselves start at entry 1.
  EXPECT_EQ(State().TabStops[0], 35) << "column unit is the 7-point blank";
  const TPrinter& printer = *Printer();
  EXPECT_EQ(printer.Canvas.Font.Name, "Courier New");
  EXPECT_EQ(printer.Canvas.Font.Size, 10);
  EXPECT_EQ(StyleOf(printer.Canvas.Font), "regular");
  EXPECT_EQ(printer.Canvas.Brush.Style, bsClear);
  // The order counts: the caption is set before the status window shows, and the main window is
  // disabled last.
  EXPECT_TRUE(
      SameLines(Windows.Calls, {"status Printing Page 1...", "show status", "disable main"}));
}

TEST_F(EngineTest, LayoutScaleIsFloatingPointDivision) {
  // Here 6630 / 2600 = 2.55, where whole-number division would give 2. The page height has to be
  // set before the job, which is when the scale is worked out.
  UseRecorder(4800, 6630);
  BeginPrintJob();
  EXPECT_DOUBLE_EQ(State().LayoutScale, 6630 / 2600.0);
}

TEST_F(EngineTest, PagesUpdateTheStatusWithoutPausingAndTheEndRestoresTheWindows) {
  BeginJobAsRun();
  StartNewPage();
  EXPECT_EQ(Windows.Calls.back(), "status Printing Page 2...");
  StartNewPage();
  EXPECT_EQ(Windows.Calls.back(), "status Printing Page 3...");
  EndPrintJob();

  // The end undoes the start: the main window is enabled before the status window goes, and the
  // caption loses its page number so that the next job does not open with an old one.
  EXPECT_TRUE(SameLines(Windows.Calls, {"status Printing Page 1...", "show status", "disable main",
                                        "status Printing Page 2...", "status Printing Page 3...",
                                        "enable main", "hide status", "status Printing Page"}));
  // Sleeps collects the pauses asked for through the session's hook; none may come between pages.
  EXPECT_EQ(Sleeps, (std::vector<uint32_t>{})) << "the print system takes pages as they come";
  EXPECT_TRUE(SameLines(Drawn(), {"page 2", "page 3", "end"}));
  EXPECT_FALSE(Printer()->Printing());
}

// Only the pages a range sends are named.
TEST_F(EngineTest, PagesLeftOutOfARangeAreNeitherPausedNorNamed) {
  // Counts pages itself and claims that page 3 alone is sent, which stands in for a page range
  // without needing a range device.
  class SendsPage3 : public RecorderDevice {
   public:
    using RecorderDevice::RecorderDevice;
    void BeginDoc(const std::string& title) override {
      RecorderDevice::BeginDoc(title);
      // The first page exists as soon as the document begins; no NewPage call announces it.
      Page = 1;
    }
    void NewPage() override {
      RecorderDevice::NewPage();
      ++Page;
    }
    // The engine's question after a new page: false keeps that page's number out of the status
    // window.
    bool PageSent() const override { return Page == 3; }

   private:
    int Page = 0;
  };
  std::ostringstream trace;
  Printer()->SetDevice(std::make_unique<SendsPage3>(trace, DefaultPageWidth, DefaultPageHeight));
  BeginJobAsRun();
  for (int i = 0; i < 3; ++i) StartNewPage();
  EndPrintJob();
  // Pages 2 and 4 leave no caption. Page 1 is named although PageSent is false for it, since the
  // start of a job sets its caption regardless.
  EXPECT_TRUE(SameLines(Windows.Calls, {"status Printing Page 1...", "show status", "disable main",
                                        "status Printing Page 3...", "enable main", "hide status",
                                        "status Printing Page"}));
  EXPECT_EQ(Sleeps, (std::vector<uint32_t>{}));
  // The device writes to the local trace stream, so it is taken off the printer before that stream
  // is destroyed.
  Printer()->SetDevice(nullptr);
}

TEST_F(EngineTest, StartNewPageReturnsToTheMarginsOfThatMoment) {
  BeginJobAsRun();
  PrintText("abc");
  MoveToNextTabStop();
  // The pen is at 155,50 by now, and a margin setter moves it only from 0. The 200 and 300 checked
  // below therefore come from StartNewPage, which reads the margins when it is called.
  SetLeftMargin(200);
  SetTopMargin(300);
  StartNewPage();
  EXPECT_EQ(State().PenX, 200);
  EXPECT_EQ(State().PenY, 300);
  EXPECT_EQ(State().LineMaxHeight, 0);
  EXPECT_EQ(State().TabStopIndex, 0);
  EXPECT_EQ(State().PageNumber, 2);
}

TEST_F(EngineTest, RunsWithoutWindows) {
  // A null display is a valid setting: the job must run through begin, page and end without
  // calling a window.
  SetProgressDisplay(nullptr);
  BeginJobAsRun();
  // A form feed inside text starts a page as StartNewPage does, so "b" is back at the margins.
  PrintText("a\fb");
  EndPrintJob();
  EXPECT_TRUE(SameLines(
      Drawn(), {"text 50 50 7 regular \"a\"", "page 2", "text 50 50 7 regular \"b\"", "end"}));
  EXPECT_TRUE(Windows.Calls.empty());
}

TEST_F(EngineTest, BeginDocFailingLeavesTheWindowsAlone) {
  // Makes the next device call fail, which is the one that opens the document.
  Device().FailAtCall(1);
  try {
    BeginPrintJob();
    FAIL() << "BeginPrintJob did not raise";
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "Printer error");
  }
  // The document is opened before the windows are touched, so a failure here cannot leave the main
  // window disabled.
  EXPECT_TRUE(Windows.Calls.empty());
  EXPECT_FALSE(Printer()->Printing());
  // Aborting a job that never began must be harmless, as a caller may abort after any error.
  AbortPrintJob();
  EXPECT_TRUE(Windows.Calls.empty()) << "nothing to put back";
}

TEST_F(EngineTest, BeginPrintJobWhileADocumentIsOpenRaisesBeforeTheWindows) {
  // Opens the document on the printer directly, behind the engine's back.
  Printer()->BeginDoc();
  EXPECT_THROW(BeginPrintJob(), EPrinter);
  EXPECT_TRUE(Windows.Calls.empty());
  // The refusal must not close the document that was already open.
  EXPECT_TRUE(Printer()->Printing());
}

TEST_F(EngineTest, SurfaceErrorsReachTheCaller) {
  EXPECT_THROW(PrintText("a"), EPrinter) << "no job open";
  // Measuring needs an open document just as drawing does, so these raise too.
  EXPECT_THROW(InitTabStops(), EPrinter);
  EXPECT_THROW(AverageCharWidth(), EPrinter);

  BeginJobAsRun();
  // The count starts from here: the first text gets through and the second one fails.
  Device().FailAtCall(2);
  PrintText("a");
  EXPECT_THROW(PrintText("b"), EPrinter);
}

TEST_F(EngineTest, AbortPrintJobDropsTheDocumentAndRestoresTheWindows) {
  BeginJobAsRun();
  PrintText("a");
  // Drops the calls made by the start of the job, so that the comparison sees the restoring ones
  // alone.
  Windows.Calls.clear();
  AbortPrintJob();
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(SameLines(Windows.Calls, {"enable main", "hide status", "status Printing Page"}));
  EXPECT_TRUE(SameLines(Drawn(), {"text 50 50 7 regular \"a\""})) << "no end line";

  BeginPrintJob();  // the next job can begin
  EXPECT_TRUE(Printer()->Printing());
}

TEST_F(EngineTest, EndDocFailingStillLetsTheWindowsBeRestored) {
  BeginJobAsRun();
  // The next device call is the one that ends the document.
  Device().FailAtCall(1);
  EXPECT_THROW(EndPrintJob(), EPrinter);
  // The printer counts the document as closed even though ending it raised; otherwise no further
  // job could begin.
  EXPECT_FALSE(Printer()->Printing());
  Windows.Calls.clear();
  // Restoring must not depend on Printing(), which is already false here, or a failed end would
  // leave the main window disabled.
  AbortPrintJob();
  EXPECT_TRUE(SameLines(Windows.Calls, {"enable main", "hide status", "status Printing Page"}));
}

TEST_F(EngineTest, SecondJobKeepsMarginsAndFlagsButNotFontsStopsOrOffset) {
  BeginJobAsRun();
  SetLeftMargin(200);
  SetTopMargin(100);
  BoxDrawingOn();
  UnderlineOn();
  SetLargeFont();
  RaiseBaseline();
  AddTabStop(3);
  // Moves the page number to 2, so that the 1 expected for the second job shows a reset.
  StartNewPage();
  EndPrintJob();

  BeginPrintJob();
  EXPECT_EQ(State().LeftMargin, 200);
  EXPECT_EQ(State().TopMargin, 100);
  EXPECT_TRUE(State().BoxDrawingActive);
  EXPECT_TRUE(State().UnderlineActive);
  EXPECT_EQ(State().BaselineOffset, 0);
  EXPECT_EQ(State().TabStopCount, 0);
  EXPECT_EQ(State().PageNumber, 1);
  // The pen is at 0 although the margins are still 200 and 100: beginning a job does not apply
  // them. Calling a margin setter does, because the pen is then at 0.
  EXPECT_EQ(State().PenX, 0);
  EXPECT_EQ(State().PenY, 0);
  EXPECT_EQ(Printer()->Canvas.Font.Size, 10);
  EXPECT_EQ(StyleOf(Printer()->Canvas.Font), "regular")
      << "the flag survives, the font's underline not";
  EXPECT_EQ(Windows.Calls.back(), "disable main");
  // A job start makes three window calls, status, show and disable, so its caption is the third
  // from the end.
  EXPECT_EQ(Windows.Calls[Windows.Calls.size() - 3], "status Printing Page 1...");

  // The carried-over flags act: box drawing maps, and blanks are drawn though not underlined.
  SetLeftMargin(200);
  // The left margin was set again and the top margin was not, so the pen is at 200,0. The 10-point
  // font advances by 50: "F" is drawn as "+" at 200, the blank at 250 and "x" at 300.
  PrintText("F x");
  EndPrintJob();
  EXPECT_TRUE(
      SameLines(Drawn(), {"page 2", "end", "text 200 0 10 regular \"+\"",
                          "text 250 0 10 regular \" \"", "text 300 0 10 regular \"x\"", "end"}));
  const Lines trace = Trace();
  // The recorder keeps the lines of both jobs, so the title line appears once for each.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "job \"Quorvel Printer System\" 4800 6500"), 2);
}

// A session inside the open one lays out as that one's next job would, on its own device and
// hooks, and leaves that one's state, device and hooks as they were.
TEST_F(EngineTest, SessionInsideLaysOutAsTheNextJobAndGivesEverythingBack) {
  BeginJobAsRun();
  SetLeftMargin(200);
  BoxDrawingOn();
  EndPrintJob();
  // Taken before the inner session opens; the checks after its scope compare against these two
  // snapshots.
  const size_t windowCalls = Windows.Calls.size();
  const Lines before = Trace();

  // Declared outside the block so that it outlives the inner session's device and can still be
  // read afterwards.
  std::ostringstream innerTrace;
  {
    // While this object lives, the engine's free functions work on its state and device; leaving
    // the block hands them back to the outer session.
    PrintSession inner(PrintSession::Quiet(), PrintSession::Inside{});
    EXPECT_TRUE(inner.State().BoxDrawingActive);
    EXPECT_EQ(inner.State().LeftMargin, 200);
    EXPECT_EQ(inner.State().Display, nullptr);
    inner.UseDevice(
        std::make_unique<RecorderDevice>(innerTrace, DefaultPageWidth, DefaultPageHeight));
    BeginPrintJob();
    PrintText("F");
    StartNewPage();
    // This and the margin of 300 differ from the outer session on purpose: if either leaked out,
    // the checks of BoxDrawingActive and LeftMargin after the block would fail.
    BoxDrawingOff();
    SetLeftMargin(300);
    EndPrintJob();
  }
  const Lines inside = zvtest::SplitLines(innerTrace.str());
  // "+" shows that the box drawing flag was copied in, and 0 0 that a job beginning here leaves
  // the margin unapplied, as a second job in the outer session would.
  EXPECT_NE(std::find(inside.begin(), inside.end(), "text 0 0 10 regular \"+\""), inside.end())
      << innerTrace.str();
  EXPECT_EQ(Windows.Calls.size(), windowCalls) << "the inside session shows no progress";
  EXPECT_EQ(Sleeps, (std::vector<uint32_t>{})) << "nor does it pause";
  EXPECT_TRUE(SameLines(Trace(), before));

  // The outer session's next job: its state, its recorder and its display.
  EXPECT_TRUE(State().BoxDrawingActive);
  EXPECT_EQ(State().LeftMargin, 200);
  BeginPrintJob();
  PrintText("F");
  StartNewPage();
  EXPECT_TRUE(Session().Cancel()) << "the outer session's cancel flag is the one watched";
  // A cancelled run ends with EAbort rather than EPrinter. The windows are put back by the
  // AbortPrintJob that follows, as after any other failed end.
  EXPECT_THROW(EndPrintJob(), EAbort);
  AbortPrintJob();
  const Lines after = Trace();
  // The search starts behind the lines recorded before the inner session, so a match can come only
  // from the job just run.
  EXPECT_NE(std::find(after.begin() + before.size(), after.end(), "text 0 0 10 regular \"+\""),
            after.end());
  EXPECT_EQ(Sleeps, (std::vector<uint32_t>{}));
  EXPECT_EQ(Windows.Calls.back(), "status Printing Page");

  // Not while a job is open: the job goes on untouched.
  UseRecorder(DefaultPageWidth, DefaultPageHeight);
  BeginJobAsRun();
  // The session is refused while the outer job is open, and the constructor has to raise before it
  // changes what the free functions work on.
  EXPECT_THROW(PrintSession(PrintSession::Quiet(), PrintSession::Inside{}), EPrinter);
  PrintText("x");
  EndPrintJob();
  EXPECT_EQ(Drawn().back(), "end");
  // The text and the end are there and nothing else, so the refused session left no trace in the
  // open job.
  EXPECT_EQ(Drawn().size(), 2u);
}

// A session inside starts from a copy of the outer printer's settings, and nothing it sets on its
// own printer, the abort procedure included, reaches the outer one, which is attached again as the
// same object.
TEST_F(EngineTest, SessionInsideChangesNothingOfTheOuterPrinter) {
  // Kept to show by address that the very same printer is attached again, not a copy with equal
  // settings.
  TPrinter* outer = Printer();
  outer->DocumentName = "outer.txt";
  int innerAbortProcs = 0;
  std::ostringstream innerTrace;
  {
    // No display, and a pause that does nothing, so the inner job leaves no mark on the outer
    // fixture's records.
    PrintSession inner(PrintSession::Hooks{nullptr, [](uint32_t) {}, std::nullopt},
                       PrintSession::Inside{});
    TPrinter* printer = Printer();
    EXPECT_NE(printer, outer);
    EXPECT_EQ(printer->DocumentName, "outer.txt");
    // The device is the one thing not copied: the inner session has to be given its own before it
    // can begin a job.
    EXPECT_EQ(printer->Device(), nullptr);
    printer->SetAbortProc([&] { ++innerAbortProcs; });
    printer->DocumentName = "inner.txt";
    inner.UseDevice(
        std::make_unique<RecorderDevice>(innerTrace, DefaultPageWidth, DefaultPageHeight));
    BeginPrintJob();
    StartNewPage();
    EndPrintJob();
    // Set after the job because beginning one sets the canvas font to 10 point itself, which would
    // hide a change that leaked out.
    printer->Canvas.Font.Size = 12;
    // One call for the one StartNewPage; neither the beginning nor the end of the job adds
    // another.
    EXPECT_EQ(innerAbortProcs, 1);
  }
  EXPECT_EQ(Printer(), outer);
  EXPECT_EQ(outer->DocumentName, "outer.txt");
  EXPECT_EQ(outer->Canvas.Font.Size, 10);
  BeginJobAsRun();
  StartNewPage();
  EndPrintJob();
  EXPECT_EQ(innerAbortProcs, 1) << "the outer job's page called the inner abort procedure";
  EXPECT_TRUE(SameLines(Drawn(), {"page 2", "end"}));
}

// --- Vertical advances ---

struct AdvanceCase {
  const char* Name;
  // Decides the layout scale, PageHeight / 2600: 6500 gives 2.5 and 2600 gives 1.
  int32_t PageHeight;
  int32_t Count;
  // In layout units. The move is Count times Height times the scale, rounded once at the end.
  int32_t Height;
  int32_t Expected;  // distance moved down
};
// googletest finds this overload by the argument's type and prints the row's name in a failure
// instead of the struct's raw bytes. The other row types have one for the same reason.
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.Name; }

class AdvanceLinesTest : public EngineTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceLinesTest, RoundsTheExtendedProductHalfToEven) {
  const AdvanceCase& c = GetParam();
  // Has to come before the job begins, since the scale is fixed at that point.
  UseRecorder(4800, c.PageHeight);
  BeginJobAsRun();
  // Puts the state in the middle of a line, so that the return to the margin and both resets to 0
  // can be seen. They are expected even when the count is 0.
  State().PenX = 700;
  State().LineMaxHeight = 95;
  State().TabStopIndex = 2;
  const int32_t before = State().PenY;
  AdvanceLines(c.Count, c.Height);
  EXPECT_EQ(State().PenY - before, c.Expected);
  EXPECT_EQ(State().PenX, 50);
  EXPECT_EQ(State().LineMaxHeight, 0);
  EXPECT_EQ(State().TabStopIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdvanceLinesTest,
    ::testing::Values(AdvanceCase{"HalfDownToEven", 6500, 1, 1, 2},
                      AdvanceCase{"HalfUpToEven", 6500, 1, 3, 8},
                      AdvanceCase{"TwelveAndAHalf", 6500, 1, 5, 12},
                      AdvanceCase{"NormalLine", 6500, 1, 36, 90},
                      AdvanceCase{"OneUnitPerLayoutUnit", 2600, 1, 36, 36},
                      AdvanceCase{"ZeroCount", 6500, 0, 36, 0},
                      AdvanceCase{"NegativeCountMovesUp", 6500, -1, 36, -90},
                      AdvanceCase{"NegativeHeightMovesUp", 6500, 1, -3, -8},
                      // 2602/2600 * 50 * 13 is just above 650.5 in extended precision; a 64-bit
                      // product rounds to exactly 650.5 and would give 650.
                      AdvanceCase{"ExtendedPrecision", 2602, 13, 50, 651}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, AdvanceBelowThePageStartsNoPage) {
  BeginJobAsRun();
  // 100 x 36 x 2.5 = 9000, so the pen goes to 9050, well below 6500. A page starts when a piece of
  // text needs one, not when the pen moves, so a job that ends here gets no empty last page.
  AdvanceLines(100, 36);
  EXPECT_GT(State().PenY, State().PrintableHeight);
  EndPrintJob();
  EXPECT_TRUE(SameLines(Drawn(), {"end"}));
}

TEST_F(EngineTest, HugeAdvanceStopsAtTheLargestPositionInsteadOfWrapping) {
  BeginJobAsRun();
  // The product does not fit 32 bits. It has to stop at the limit, as a wrapped value could put
  // the pen back on the page.
  AdvanceLines(std::numeric_limits<int32_t>::max(), 36);
  EXPECT_EQ(State().PenY, std::numeric_limits<int32_t>::max());
  // The bottom check adds the cell height to a pen already at the limit. If that sum wrapped to a
  // negative number, the text would seem to fit and no page would start.
  PrintText("a");
  EXPECT_TRUE(SameLines(Drawn(), {"page 2", "text 50 50 7 regular \"a\""}));
}

TEST_F(EngineTest, HugeUpwardAdvanceDrawsAtTheSmallestPositionInsteadOfWrapping) {
  BeginJobAsRun();
  AdvanceLines(std::numeric_limits<int32_t>::min(), 36);
  EXPECT_EQ(State().PenY, std::numeric_limits<int32_t>::min());
  // Takes another 10 off a position that is already the smallest; the drawn position has to stay
  // there too.
  RaiseBaseline();
  PrintText("a");
  SetBold();
  BoxDrawingOn();
  // Box drawing places its characters one at a time, so it is checked separately for the same
  // limit.
  PrintText("!");
  EXPECT_TRUE(SameLines(
      Drawn(), {"text 50 -2147483648 7 regular \"a\"", "text 85 -2147483648 7 bold \"|\""}));
}

// --- Margins ---

TEST_F(EngineTest, MarginsPlaceThePenOnlyWhenItIsAtZero) {
  // BeginJobAsRun would already have moved the pen off 0, so the bare start is needed here.
  BeginPrintJob();
  SetLeftMargin(50);
  SetTopMargin(50);
  EXPECT_EQ(State().PenX, 50);
  EXPECT_EQ(State().PenY, 50);
  PrintText("ab");
  // The pen is at 50 + 2 x 50 = 150 now. Since neither coordinate is 0, both setters just store
  // their value, and the left one takes effect with NewLine.
  SetLeftMargin(200);
  SetTopMargin(300);
  EXPECT_EQ(State().PenX, 150);
  EXPECT_EQ(State().PenY, 50);
  NewLine();
  EXPECT_EQ(State().PenX, 200);
}

TEST_F(EngineTest, SettersWorkWithoutAJob) {
  SetLeftMargin(50);
  BoxDrawingOn();
  // Switched on twice and off once: box drawing is a flag, not a count, so one "off" is enough.
  BoxDrawingOn();
  BoxDrawingOff();
  SetBold();
  UnderlineOn();
  EXPECT_EQ(State().LeftMargin, 50);
  EXPECT_FALSE(State().BoxDrawingActive);
  // None of these setters may reach the device, as there is no document open yet.
  EXPECT_TRUE(Trace().empty());
}

// --- Text output ---

struct TextCase {
  const char* Name;
  std::string Text;
  Lines Expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.Name; }

class PrintTextTest : public EngineTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PrintTextTest, DrawsPiecesAtThePen) {
  BeginJobAsRun();
  PrintText(GetParam().Text);
  EXPECT_TRUE(SameLines(Drawn(), GetParam().Expected));
}

// With 35 per character and a line step of 36 x 2.5 = 90, "b" after two blanks is at 50 + 3 x 35 =
// 155 and after a line feed at y 140. "#" goes out as byte \xa3 in a piece of its own. A carriage
// return splits the run but does not move the pen, so "cd" follows directly at 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTextTest,
    ::testing::Values(TextCase{"Empty", "", {}},
                      TextCase{"PoundSignBetweenLetters",
                               "a#b",
                               {"text 50 50 7 regular \"a\"", "text 85 50 7 regular \"\\xa3\"",
                                "text 120 50 7 regular \"b\""}},
                      TextCase{"CarriageReturnSplitsAWord",
                               "ab\rcd",
                               {"text 50 50 7 regular \"ab\"", "text 120 50 7 regular \"cd\""}},
                      TextCase{"LineFeedIsANewLine",
                               "a\nb",
                               {"text 50 50 7 regular \"a\"", "text 50 140 7 regular \"b\""}},
                      TextCase{"TwoFormFeedsLeaveAnEmptyPage",
                               "a\f\fb",
                               {"text 50 50 7 regular \"a\"", "page 2", "page 3",
                                "text 50 50 7 regular \"b\""}},
                      TextCase{"BlanksAdvanceWithoutDrawing",
                               "a  b",
                               {"text 50 50 7 regular \"a\"", "text 155 50 7 regular \"b\""}},
                      TextCase{"OtherBytesAreText",
                               std::string("\x80\xe9\x01\"\\", 5),
                               {"text 50 50 7 regular \"\\x80\\xe9\\x01\\\"\\\\\""}},
                      // c = 8 x 35 = 280; from 85 the next multiple above 86.
                      TextCase{"TabCharacterGoesToAMultipleFromTheEdge",
                               "a\tb",
                               {"text 50 50 7 regular \"a\"", "text 280 50 7 regular \"b\""}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, EmptyTextLeavesThePen) {
  BeginJobAsRun();
  PrintText("ab");
  // Would show here if empty text moved the pen or started a line: "ab" left it at 50 + 2 x 35 =
  // 120.
  PrintText("");
  EXPECT_EQ(State().PenX, 120);
  EXPECT_EQ(State().PenY, 50);
}

struct WrapCase {
  const char* Name;
  // The right edge counted from x 0, not the room for text: a width of 155 leaves 155 - 50 = 105,
  // which is three characters of 35.
  int32_t PageWidth;
  std::string Text;
  Lines Expected;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.Name; }

class WrapTest : public EngineTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, CutsRunsAtTheRightEdge) {
  UseRecorder(GetParam().PageWidth, 6500);
  BeginJobAsRun();
  PrintText(GetParam().Text);
  EXPECT_TRUE(SameLines(Drawn(), GetParam().Expected));
}

// Margin 50, 7-point characters 35 wide: four fit in 190.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"EndsExactlyAtTheEdge", 190, "abcd", {"text 50 50 7 regular \"abcd\""}},
        WrapCase{"OneUnitTooWide",
                 189,
                 "abcd",
                 {"text 50 50 7 regular \"abc\"", "text 50 140 7 regular \"d\""}},
        WrapCase{"CutAgainAndAgain",
                 155,
                 "abcdefgh",
                 {"text 50 50 7 regular \"abc\"", "text 50 140 7 regular \"def\"",
                  "text 50 230 7 regular \"gh\""}},
        WrapCase{"HeadEndsTheLine",
                 190,
                 "ab cdef",
                 {"text 50 50 7 regular \"ab\"", "text 155 50 7 regular \"c\"",
                  "text 50 140 7 regular \"def\""}},
        WrapCase{"BlanksPastTheEdgeMoveTheWordWhole",
                 190,
                 "abcd  ef",
                 {"text 50 50 7 regular \"abcd\"", "text 50 140 7 regular \"ef\""}},
        WrapCase{"PoundSignWrapsLikeText",
                 190,
                 "abcd#",
                 {"text 50 50 7 regular \"abcd\"", "text 50 140 7 regular \"\\xa3\""}},
        // Room of 30 for characters 35 wide: each goes at the margin, one to a line.
        WrapCase{"CharacterWiderThanTheLine",
                 80,
                 "ab",
                 {"text 50 50 7 regular \"a\"", "text 50 140 7 regular \"b\""}},
        WrapCase{
            "CharacterWiderThanTheLineAfterABlank", 80, " a", {"text 50 140 7 regular \"a\""}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, WrappedRunLeavesThePenAfterItsLastPiece) {
  UseRecorder(155, 6500);
  BeginJobAsRun();
  PrintText("abcde");
  // "abc" fills the first line and "de" goes to the next, so the pen is at 50 + 2 x 35 = 120, not
  // where the uncut run would have ended.
  EXPECT_EQ(State().PenX, 120);
  EXPECT_EQ(State().PenY, 140);
}

struct PageFullCase {
  const char* Name;
  // Runs after the job has begun, so it can put the pen anywhere without filling a page first.
  std::function<void(EngineState&)> Setup;
  Lines Expected;
};
void PrintTo(const PageFullCase& c, std::ostream* os) { *os << c.Name; }

class PageFullTest : public EngineTest, public ::testing::WithParamInterface<PageFullCase> {};

TEST_P(PageFullTest, StartsAPageOnlyWhenThePieceWouldCrossTheBottom) {
  BeginJobAsRun();
  GetParam().Setup(State());
  PrintText("a");
  // A piece fits while pen plus cell height is at most 6500: 6435 + 65 = 6500 stays, and 6436 + 65
  // = 6501 goes to the next page.
  EXPECT_TRUE(SameLines(Drawn(), GetParam().Expected));
}

// 7-point cells are 65 high; the page 6500.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageFullTest,
    ::testing::Values(PageFullCase{"BottomExactlyAtTheEdge",
                                   [](EngineState& s) { s.PenY = 6435; },
                                   {"text 50 6435 7 regular \"a\""}},
                      PageFullCase{"OneUnitBelow",
                                   [](EngineState& s) { s.PenY = 6436; },
                                   {"page 2", "text 50 50 7 regular \"a\""}},
                      PageFullCase{"BaselineOffsetTakesNoPart",
                                   [](EngineState& s) {
                                     s.PenY = 6435;
                                     // The lowered text ends at 6445 + 65 = 6510, yet stays on the
                                     // page, because the check uses the pen without the baseline
                                     // offset.
                                     LowerBaseline();
                                   },
                                   {"text 50 6445 7 regular \"a\""}},
                      PageFullCase{"BoxDrawingBottomExactlyAtTheEdge",
                                   [](EngineState& s) {
                                     s.PenY = 6435;
                                     // Box drawing has to keep the same limit as ordinary text,
                                     // though it handles its characters singly.
                                     BoxDrawingOn();
                                   },
                                   {"text 50 6435 7 regular \"a\""}},
                      PageFullCase{"BoxDrawingOneUnitBelow",
                                   [](EngineState& s) {
                                     s.PenY = 6436;
                                     BoxDrawingOn();
                                   },
                                   {"page 2", "text 50 50 7 regular \"a\""}},
                      // A 12-point blank raised the line; the shift it gave stays on the new page.
                      PageFullCase{"ShiftCarriedOntoTheNewPage",
                                   [](EngineState& s) {
                                     s.PenY = 6440;
                                     SetLargeFont();
                                     PrintText(" ");
                                     SetSmallFont();
                                   },
                                   {"page 2", "text 50 98 7 regular \"a\""}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct ActionCase {
  const char* Name;
  std::function<void(EngineState&)> Act;
  Lines Expected;
};
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.Name; }

class AlignmentAndStyleTest : public EngineTest,
                              public ::testing::WithParamInterface<ActionCase> {};

TEST_P(AlignmentAndStyleTest, Draws) {
  BeginJobAsRun();
  GetParam().Act(State());
  EXPECT_TRUE(SameLines(Drawn(), GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignmentAndStyleTest,
    ::testing::Values(ActionCase{"SmallAfterLargeSitsOnItsBottom",
                                 [](EngineState&) {
                                   SetLargeFont();
                                   PrintText("A");
                                   SetSmallFont();
                                   PrintText("b");
                                 },
                                 {"text 50 50 12 regular \"A\"", "text 110 98 7 regular \"b\""}},
                      ActionCase{"LargeAfterSmallDoesNotMoveIt",
                                 [](EngineState&) {
                                   // What is already drawn cannot move, so the small "a" stays at
                                   // the top. "c" comes after the large "B", at 50 + 35 + 60 =
                                   // 145, and is shifted.
                                   PrintText("a");
                                   SetLargeFont();
                                   PrintText("B");
                                   SetSmallFont();
                                   PrintText("c");
                                 },
                                 {"text 50 50 7 regular \"a\"", "text 85 50 12 regular \"B\"",
                                  "text 145 98 7 regular \"c\""}},
                      ActionCase{"BlankIsNeverShifted",
                                 [](EngineState&) {
                                   SetLargeFont();
                                   PrintText("A");
                                   SetSmallFont();
                                   // Makes the blank visible in the trace, as blanks are drawn
                                   // only while the underline flag is on. It stays at 50 while "b"
                                   // goes down to 98.
                                   UnderlineOn();
                                   PrintText(" b");
                                 },
                                 {"text 50 50 12 regular \"A\"", "text 110 50 7 underline \" \"",
                                  "text 145 98 7 underline \"b\""}},
                      ActionCase{"BlankRaisesTheLine",
                                 [](EngineState&) {
                                   SetLargeFont();
                                   // Nothing is drawn, but the blank still takes its width of 60
                                   // and counts towards the line's height.
                                   PrintText(" ");
                                   SetSmallFont();
                                   PrintText("a");
                                 },
                                 {"text 110 98 7 regular \"a\""}},
                      ActionCase{"NewLineForgetsTheTallest",
                                 [](EngineState&) {
                                   SetLargeFont();
                                   PrintText("A");
                                   SetSmallFont();
                                   // The new line clears the line's height, so "b" is at 50 + 90 =
                                   // 140 without a shift.
                                   PrintText("\nb");
                                 },
                                 {"text 50 50 12 regular \"A\"", "text 50 140 7 regular \"b\""}},
                      ActionCase{"RaisedBaselineSparesBlanks",
                                 [](EngineState&) {
                                   RaiseBaseline();
                                   // The blank has to be drawn to show that it stays at 50 while
                                   // the letters go up by 10 to 40.
                                   UnderlineOn();
                                   PrintText("a b");
                                 },
                                 {"text 50 40 7 underline \"a\"", "text 85 50 7 underline \" \"",
                                  "text 120 40 7 underline \"b\""}},
                      ActionCase{"LoweredBaseline",
                                 [](EngineState&) {
                                   LowerBaseline();
                                   PrintText("a");
                                 },
                                 {"text 50 60 7 regular \"a\""}},
                      ActionCase{"BoldAfterUnderlineDropsTheUnderlineButBlanksAreStillDrawn",
                                 [](EngineState&) {
                                   UnderlineOn();
                                   // SetBold replaces the whole style, so the font loses its
                                   // underline while the flag stays on. That is why the blank is
                                   // still drawn, in plain bold, until UnderlineOff.
                                   SetBold();
                                   PrintText("a b");
                                   UnderlineOff();
                                   PrintText(" c");
                                 },
                                 {"text 50 50 7 bold \"a\"", "text 85 50 7 bold \" \"",
                                  "text 120 50 7 bold \"b\"", "text 190 50 7 bold \"c\""}},
                      ActionCase{
                          "BoldThenUnderline",
                          [](EngineState&) {
                            SetBold();
                            // UnderlineOn adds to the style instead of replacing it, so this order
                            // keeps both.
                            UnderlineOn();
                            PrintText("a b");
                          },
                          {"text 50 50 7 bold+underline \"a\"", "text 85 50 7 bold+underline \" \"",
                           "text 120 50 7 bold+underline \"b\""}},
                      ActionCase{"LargeKeepsTheStyleNormalResetsIt",
                                 [](EngineState&) {
                                   SetBold();
                                   // A change to the large font keeps the style, while
                                   // SetNormalFont also resets it to regular. "b" goes down by 113
                                   // - 95 = 18, to 68.
                                   SetLargeFont();
                                   PrintText("A");
                                   SetNormalFont();
                                   PrintText("b");
                                 },
                                 {"text 50 50 12 bold \"A\"", "text 110 68 10 regular \"b\""}},
                      ActionCase{"BoxDrawingWrapsCharacterByCharacterKeepingTheShift",
                                 [](EngineState& s) {
                                   SetLargeFont();
                                   PrintText(" ");
                                   SetSmallFont();
                                   BoxDrawingOn();
                                   // "b" ends at 145 + 35 = 180 and "c" would end at 215, one unit
                                   // too far, so it wraps. Its shift was found before the wrap and
                                   // still applies: 140 + 48 = 188. A line feed in the text would
                                   // have cleared it.
                                   s.PrintableWidth = 214;
                                   PrintText("abc");
                                 },
                                 {"text 110 98 7 regular \"a\"", "text 145 98 7 regular \"b\"",
                                  "text 50 188 7 regular \"c\""}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, BoxDrawingMapsCharactersButNotThePoundSignOrBlanks) {
  BeginJobAsRun();
  BoxDrawingOn();
  PrintText("+-!FILTJK37az#x y");

  // "!" turns into "|", and F, I, L, T, J, K, 3 and 7 into "+". The 13 characters are expected one
  // by one, since box drawing sends each as its own piece.
  const std::string drawn = "+-|++++++++az";
  Lines expected;
  int32_t x = 50;
  for (char c : drawn) {
    expected.push_back("text " + std::to_string(x) + " 50 7 regular \"" + c + "\"");
    x += 35;
  }
  // At 50 + 13 x 35 = 505. The pound sign is translated as in ordinary text, and the blank before
  // "y" takes up 35 without being drawn, which makes the last offset 105.
  expected.push_back("text " + std::to_string(x) + " 50 7 regular \"\\xa3\"");
  expected.push_back("text " + std::to_string(x + 35) + " 50 7 regular \"x\"");
  expected.push_back("text " + std::to_string(x + 105) + " 50 7 regular \"y\"");
  EXPECT_TRUE(SameLines(Drawn(), expected));
}

TEST_F(EngineTest, BoxDrawingMeasuresTheReportCharacter) {
  // '!' and '|' differ in width here: the pen moves by the width of '!'.
  class WideBang : public RecorderDevice {
   public:
    using RecorderDevice::RecorderDevice;
    FontMetrics Metrics(const FontSpec& font) override {
      FontMetrics m = RecorderDevice::Metrics(font);
      // "|" keeps its 35, so the next character tells which width was used: 50 + 80 = 130 for "!",
      // 85 for "|".
      m.Advance['!'] = 80;
      return m;
    }
  };
  std::ostringstream out;
  Printer()->SetDevice(std::make_unique<WideBang>(out, 4800, 6500));
  BeginJobAsRun();
  BoxDrawingOn();
  PrintText("!a");
  const Lines lines = zvtest::SplitLines(out.str());
  // This device writes to its own stream, where the job and font lines come first, so the last two
  // lines are the drawn ones.
  EXPECT_TRUE(SameLines(Lines(lines.end() - 2, lines.end()),
                        {"text 50 50 7 regular \"|\"", "text 130 50 7 regular \"a\""}));
}

// --- Fonts and attributes ---

struct FontCase {
  const char* Name;
  // Called in order with no job open, so they may change just the canvas font and the engine's
  // flags.
  std::vector<void (*)()> Operations;
  int ExpectedSize;
  const char* ExpectedStyle;
  // The engine's flag, which can differ from the underline in the font's style: after UnderlineOn
  // and SetBold the flag is on and the style is plain bold.
  bool ExpectedUnderlineActive;
  int32_t ExpectedBaselineOffset;
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.Name; }

class FontOperationsTest : public EngineTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontOperationsTest, ChangeFontAndAttributesWithoutADevice) {
  const FontCase& c = GetParam();
  for (auto operation : c.Operations) operation();
  const TFont& font = Printer()->Canvas.Font;
  EXPECT_EQ(font.Size, c.ExpectedSize);
  EXPECT_EQ(StyleOf(font), c.ExpectedStyle);
  EXPECT_EQ(State().UnderlineActive, c.ExpectedUnderlineActive);
  EXPECT_EQ(State().BaselineOffset, c.ExpectedBaselineOffset);
}

// Sets the font's underline without the engine's flag, a state the engine's own functions do not
// produce here. UnderlineOff looks at the flag first, so it leaves this font alone.
void UnderlineTheFontOnly() { Printer()->Canvas.Font.Style = fsUnderline; }

// The baseline functions set the offset, they do not add to it: raising twice gives -10, not -20,
// and raising after lowering also gives -10, not 0. SetSmallFont drops the style, SetLargeFont
// keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontOperationsTest,
    ::testing::Values(
        FontCase{"UnderlineTwiceOffOnce",
                 {UnderlineOn, UnderlineOn, UnderlineOff},
                 10,
                 "regular",
                 false,
                 0},
        FontCase{"UnderlineThenBold", {UnderlineOn, SetBold}, 10, "bold", true, 0},
        FontCase{"UnderlineThenSmall", {UnderlineOn, SetSmallFont}, 7, "regular", true, 0},
        FontCase{"UnderlineThenLarge", {UnderlineOn, SetLargeFont}, 12, "underline", true, 0},
        FontCase{"BoldThenUnderline", {SetBold, UnderlineOn}, 10, "bold+underline", true, 0},
        FontCase{
            "BoldLargeNormal", {SetBold, SetLargeFont, SetNormalFont}, 10, "regular", false, 0},
        FontCase{"SmallThenBold", {SetSmallFont, SetBold}, 7, "bold", false, 0},
        FontCase{"OffWithoutTheFlagTouchesNothing",
                 {UnderlineTheFontOnly, UnderlineOff},
                 10,
                 "underline",
                 false,
                 0},
        FontCase{"LowerThenRaise", {LowerBaseline, RaiseBaseline}, 10, "regular", false, -10},
        FontCase{"RaiseTwice", {RaiseBaseline, RaiseBaseline}, 10, "regular", false, -10},
        FontCase{"RaiseThenReset", {RaiseBaseline, ResetBaseline}, 10, "regular", false, 0},
        FontCase{"SizesKeepFlagAndOffset",
                 {UnderlineOn, LowerBaseline, SetSmallFont, SetLargeFont},
                 12,
                 "regular",
                 true,
                 10}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- The tab character ---

struct TabCharCase {
  const char* Name;
  int32_t From;
  int32_t ExpectedX;
  int32_t ExpectedY;
};
void PrintTo(const TabCharCase& c, std::ostream* os) { *os << c.Name; }

class TabCharacterTest : public EngineTest, public ::testing::WithParamInterface<TabCharCase> {};

TEST_P(TabCharacterTest, MovesToTheNextMultipleOfEightAverageWidths) {
  auto sizes = RecorderDevice::DefaultSizes();
  sizes[10].AveCharWidth = 6;  // c = 48
  // 192 is 4 x 48, so the right edge is itself a tab position and the exact fit can be tested.
  UseRecorder(192, 6500, sizes);
  // The bare start keeps the 10-point font, the one whose average width was changed above.
  BeginPrintJob();
  SetLeftMargin(10);
  SetTopMargin(50);
  // Set directly, because SetLeftMargin has already moved the pen off 0.
  State().PenX = GetParam().From;
  PrintText("\t");
  EXPECT_EQ(State().PenX, GetParam().ExpectedX);
  EXPECT_EQ(State().PenY, GetParam().ExpectedY);
  EXPECT_TRUE(Drawn().empty());
}

// The target is the first multiple of 48 above pen + 1, counted from the paper's edge and not from
// the margin of 10. From 46, 47 gives 48; from 47, 48 is not above itself, so 96. From 190 the
// target is 192, just on the edge; from 191 it is 240, past it, so a new line starts at 10,140.
INSTANTIATE_TEST_SUITE_P(Cases, TabCharacterTest,
                         ::testing::Values(TabCharCase{"From0", 0, 48, 50},
                                           TabCharCase{"From46", 46, 48, 50},
                                           TabCharCase{"From47", 47, 96, 50},
                                           TabCharCase{"From50", 50, 96, 50},
                                           TabCharCase{"From95", 95, 144, 50},
                                           TabCharCase{"ToExactlyTheEdge", 190, 192, 50},
                                           TabCharCase{"PastTheEdgeIsANewLine", 191, 10, 140}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, TabCharacterLeavesTheLineHeightAlone) {
  BeginJobAsRun();
  // The tab interval is 8 x 35 = 280 here and the next multiple is 5040, past 4800, so this tab
  // becomes a new line.
  State().PenX = 4790;
  State().LineMaxHeight = 33;
  PrintText("\t");
  EXPECT_EQ(State().PenY, 140);
  EXPECT_EQ(State().LineMaxHeight, 0) << "only through the new line";
  // From 100 the tab lands on 280 within the line, so the height of the line must survive.
  State().PenX = 100;
  State().LineMaxHeight = 33;
  PrintText("\t");
  EXPECT_EQ(State().LineMaxHeight, 33);
}

TEST_F(EngineTest, TabCharacterWithAFontOfNoWidthLeavesThePen) {
  auto sizes = RecorderDevice::DefaultSizes();
  // Makes the tab interval 0. There is no next multiple then, and working one out would divide by
  // zero.
  sizes[10].AveCharWidth = 0;
  UseRecorder(4800, 6500, sizes);
  BeginPrintJob();
  State().PenX = 70;
  PrintText("\t");
  EXPECT_EQ(State().PenX, 70);
}

// --- Tab stops ---

TEST_F(EngineTest, TabStopsAreColumnsOfTheSmallBlankFromTheMarginOfTheMoment) {
  auto sizes = RecorderDevice::DefaultSizes();
  sizes[7].Advance = 25;
  UseRecorder(4800, 6500, sizes);
  BeginJobAsRun();
  // The current font must not matter: columns are counted in blanks of the 7-point font, 25 wide
  // here.
  SetLargeFont();
  AddTabStop(10);
  AddTabStop(0);
  SetLeftMargin(100);
  AddTabStop(-2);
  EXPECT_EQ(State().TabStopCount, 3);
  // 50 + 10 x 25 = 300. A stop is stored as a position, so the later margin of 100 moves neither
  // of the first two; the third is 100 - 2 x 25 = 50.
  EXPECT_EQ(State().TabStops[1], 300);
  EXPECT_EQ(State().TabStops[2], 50);
  EXPECT_EQ(State().TabStops[3], 50);
  EXPECT_EQ(State().TabStopIndex, 0);
}

struct TabStopCase {
  const char* Name;
  std::vector<int32_t> Columns;    // blank width 35, margin 50, page 4800
  // May be empty, so the test checks it before calling.
  std::function<void()> Between;   // after the first move
  std::vector<int32_t> ExpectedX;  // after each of four moves
};
void PrintTo(const TabStopCase& c, std::ostream* os) { *os << c.Name; }

class TabStopTest : public EngineTest, public ::testing::WithParamInterface<TabStopCase> {};

TEST_P(TabStopTest, MovesThroughTheStopsInListOrder) {
  BeginJobAsRun();
  // A position that is no stop, so a move that leaves the pen alone shows up as 77.
  State().PenX = 77;
  ClearTabStops();
  for (int32_t column : GetParam().Columns) AddTabStop(column);
  std::vector<int32_t> positions;
  for (int i = 0; i < 4; ++i) {
    MoveToNextTabStop();
    positions.push_back(State().PenX);
    if (i == 0 && GetParam().Between) GetParam().Between();
  }
  EXPECT_EQ(positions, GetParam().ExpectedX);
  // The one line allowed is the "page 2" from the row that starts a new page between the moves.
  EXPECT_TRUE(Drawn().size() <= 1) << "moves draw nothing";
}

// Column 10 is at 400, column 2 at 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabStopTest,
    ::testing::Values(
        TabStopCase{"NoStops", {}, nullptr, {77, 77, 77, 77}},
        TabStopCase{"BackwardsThenStays", {10, 2}, nullptr, {400, 120, 120, 120}},
        // 50 + 136 x 35 = 4810 is past 4800; 50 + 135 x 35 = 4775 is within.
        TabStopCase{"StopPastTheEdgeUsesItsTurn", {136, 2, 135}, nullptr, {77, 120, 4775, 4775}},
        TabStopCase{"NewLineStartsAgain", {10, 2}, [] { NewLine(); }, {400, 400, 120, 120}},
        TabStopCase{"NewPageStartsAgain", {10, 2}, [] { StartNewPage(); }, {400, 400, 120, 120}},
        TabStopCase{"MarginChangeKeepsTheStops",
                    {10},
                    [] {
                      SetLeftMargin(500);
                      // The new stop is at 500 + 35 = 535 and the old one stays at 400. The place
                      // in the list is kept as well, so the second move takes the new stop.
                      AddTabStop(1);
                    },
                    {400, 535, 535, 535}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EngineTest, StopExactlyAtTheEdgeIsTaken) {
  // Column 10 is at 50 + 10 x 35 = 400, exactly the page width, which still counts as within the
  // page.
  UseRecorder(400, 6500);
  BeginJobAsRun();
  AddTabStop(10);
  MoveToNextTabStop();
  EXPECT_EQ(State().PenX, 400);
}

TEST_F(EngineTest, TabStopTableHoldsAtMost255Stops) {
  BeginJobAsRun();
  // Columns 0 to 254 fill the table; the other 45 are dropped without an error.
  for (int32_t column = 0; column < 300; ++column) AddTabStop(column);
  EXPECT_EQ(State().TabStopCount, MaxTabStops);
  // The last entry is MaxTabStops itself, not one less, because entry 0 is the column width.
  EXPECT_EQ(State().TabStops[MaxTabStops], 50 + 254 * 35) << "the first 255 are kept";
  // Stops from column 136 on are past 4800, so each uses up its move without moving the pen. The
  // moves beyond the end of the list do nothing either, which leaves the pen at column 135.
  for (int i = 0; i < 300; ++i) MoveToNextTabStop();
  EXPECT_EQ(State().PenX, 50 + 135 * 35) << "the last stop within the page";
}

// --- Long runs ---

// Bytes of different widths, so a wrong cut shows.
class VaryingWidths : public RecorderDevice {
 public:
  using RecorderDevice::RecorderDevice;
  FontMetrics Metrics(const FontSpec& font) override {
    FontMetrics m = RecorderDevice::Metrics(font);
    // Widths run from 20 to 50 in steps of 5; "A" is byte 65, 65 % 7 = 2, so it is 30 wide.
    for (int b = 0; b < 256; ++b) m.Advance[b] = 20 + (b % 7) * 5;
    return m;
  }
};

// The pieces of a run as shrinking the whole rest by one character at a time finds them.
Lines ShrinkByOnePieces(const std::string& run, int32_t left, int32_t width, int32_t y0) {
  // Has to match the widths in VaryingWidths. The cast keeps the remainder from going negative for
  // bytes above 127.
  auto advance = [&](size_t i) { return 20 + (static_cast<unsigned char>(run[i]) % 7) * 5; };
  Lines pieces;
  size_t at = 0;
  int32_t y = y0;
  // Needs a width that takes at least one character, or n would reach 0 and the loop would not
  // move on. The narrowest page here leaves 1000 - 50 = 950 for characters of at most 50.
  while (at < run.size()) {
    size_t n = run.size() - at;
    int32_t extent = 0;
    for (size_t i = at; i < run.size(); ++i) extent += advance(i);
    while (n > 0 && left + extent > width) extent -= advance(at + --n);
    // Quote escapes as the recorder does, which matters because the test's run contains
    // backslashes.
    pieces.push_back("text " + std::to_string(left) + " " + std::to_string(y) + " 7 regular " +
                     RecorderDevice::Quote(run.substr(at, n)));
    at += n;
    y += 90;
  }
  return pieces;
}

TEST_F(EngineTest, LongRunIsCutWhereMeasuringEveryPrefixWouldCutIt) {
  std::string run;
  // Gives the bytes from "A" to "y", with no blank, "#" or control character among them, so the
  // engine sees one unbroken run.
  for (int i = 0; i < 1500; ++i) run += static_cast<char>('A' + (i * 31) % 57);
  for (int32_t width : {1000, 1001, 1037, 4800}) {
    SCOPED_TRACE(width);
    std::ostringstream out;
    // The round before leaves its job open, and a new one cannot begin until that is dropped.
    Printer()->Abort();
    Printer()->SetDevice(std::make_unique<VaryingWidths>(out, width, 6500));
    BeginJobAsRun();
    // Even at the narrowest width the run takes fewer than 60 lines of 90, so it stays on one page
    // and y just grows by 90 from piece to piece.
    PrintText(run);
    Lines drawn;
    // The stream also holds the job and font lines, which the reference pieces do not have.
    for (auto& line : zvtest::SplitLines(out.str()))
      if (line.rfind("text ", 0) == 0) drawn.push_back(line);
    EXPECT_TRUE(SameLines(drawn, ShrinkByOnePieces(run, 50, width, 50)));
  }
}

}  // namespace
