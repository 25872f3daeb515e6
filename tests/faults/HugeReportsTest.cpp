// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "HugeReports.h"
#include "engine/CustomPrinters.h"

namespace {

using zvfault::HugeReport;

// With the recorder's 7-point advance of 35 on a page 4800 wide and a margin of 50.
constexpr size_t CharsPerLine = (4800 - 50) / 35;

TEST_F(HugeReport, TenMegabyteLineWithoutBlanksWraps) {
  constexpr size_t Length = 10 * 1024 * 1024;
  Begin();
  AddRepeated("x", Length);
  Print();
  // Rounds up for the last, partly filled line: (4800 - 50) / 35 gives 135 characters a line, and
  // 10,485,760 of them make 77,673 texts.
  EXPECT_EQ(Sink.Texts, (Length + CharsPerLine - 1) / CharsPerLine);
  EXPECT_GT(Sink.Pages, 1000u);
}

TEST_F(HugeReport, MillionEmptyLinesPrintNothing) {
  Begin();
  AddRepeated("\r\n", 1000000);
  Add("last\r\n");
  Print();
  EXPECT_EQ(Sink.Texts, 1u);
  // A million line ends without text must not cause a single page break.
  EXPECT_EQ(Sink.Pages, 0u);
}

TEST_F(HugeReport, HundredThousandTabStopsKeepTheFirst255) {
  Begin();
  std::string stops = "<ST";
  for (int i = 1; i <= 100000; ++i) stops.append(".").append(std::to_string(i));
  Add(stops + ">");
  AddRepeated("<T>a", 300);
  Add("\r\n");
  Print();
  EXPECT_EQ(State().TabStopCount, CustomPrinters::MaxTabStops);
  // Stop n is kept at index n, so the last one lies at 255 * 35 + 50 = 8975, well off the page.
  // The 45 tabs beyond it still print their text.
  EXPECT_EQ(State().TabStops[CustomPrinters::MaxTabStops], 255 * 35 + 50);
  EXPECT_EQ(Sink.Texts, 300u);
}

TEST_F(HugeReport, CommandLeftOpenToTheEndSwallowsTheRest) {
  for (const bool oneLine : {false, true}) {
    SCOPED_TRACE(oneLine ? "in one line" : "over many lines");
    // Both rounds share one sink, so its counts must start again; Begin empties the file itself by
    // reopening it for writing.
    Sink.Reset();
    Begin();
    Add("before<L.5");
    if (oneLine)
      AddRepeated("x", 10 * 1024 * 1024);
    else
      AddRepeated("\r\nmore words and <ST.1.2 <B", 200000);
    Print();
    // Only "before" prints: neither line ends nor further "<" characters close the open command.
    EXPECT_EQ(Sink.Texts, 1u);
  }
}

// Checks no counts of its own; the test rests on Print, which requires a normal end, a finished
// trace and a closed file.
TEST_F(HugeReport, EveryByteValueInTextAndCommands) {
  // Byte 26 ends the file, so it comes last.
  std::string all;
  for (int b = 0; b < 256; ++b)
    if (b != 26) all += static_cast<char>(b);
  Begin();
  Add(all + "\r\n");
  for (int b = 0; b < 256; ++b)
    Add(std::string(1, '<') + static_cast<char>(b) + ">" + all + "\r\n");
  Add("<L." + all + "." + all + "><ST." + all + "><T>" + all + "\r\n");
  Add("<\x1a>never read\r\n");
  Print();
}

}  // namespace
