// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "RecorderFixture.h"
#include "devices/RecorderDevice.h"
#include "platform/Errors.h"
#include "platform/Printer.h"

using zvtest::Lines;
using zvtest::SameLines;

namespace {

// Drives the printer, its canvas and the text functions that take a canvas handle, then checks the
// errors raised, the sizes measured or the lines a recorder device wrote. A printer test selects a
// device, opens a document, sets a font and draws through the handle, in that order, because a
// device cannot be swapped and a handle cannot be had at other times. Tests that need special
// metrics derive from the recorder and hand their device to the printer before BeginDoc. The tests
// at the end leave the printer out and call the recorder, or a wrapper that fails on demand,
// directly.
class SurfaceTest : public zvtest::RecorderFixture {
 protected:
  TPrinter& P() { return *Printer(); }
  // Assigns the style on every call, so leaving it out puts the canvas back to regular instead of
  // keeping an earlier bold or underline.
  void SelectFont(int size, TFontStyles style = {}) {
    P().Canvas.Font.Name = "Courier New";
    P().Canvas.Font.Size = size;
    P().Canvas.Font.Style = style;
  }
};

// Turns an expected exception into a string that can be compared. When nothing is thrown, the
// returned marker matches none of the expected messages, so a missing error fails the comparison.
// Exceptions other than EPrinter pass through and fail the test.
template <typename F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const EPrinter& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_F(SurfaceTest, RefusesCallsOutOfTurnWithClearMessages) {
  EXPECT_EQ(ErrorOf([&] { P().NewPage(); }), "Printer is not printing");
  EXPECT_EQ(ErrorOf([&] { P().EndDoc(); }), "Printer is not printing");
  EXPECT_EQ(ErrorOf([&] { P().Canvas.Handle(); }), "Printer is not printing");
  P().BeginDoc();
  EXPECT_EQ(ErrorOf([&] { P().BeginDoc(); }), "Printer is already printing");
  EXPECT_EQ(ErrorOf([&] { P().SetDevice(nullptr); }),
            "The printer cannot be changed while it is printing");
  // Taken while the document is open, because Handle() throws outside one. The two calls after
  // EndDoc then show that the old handle is refused when used, not only when asked for.
  HDC dc = P().Canvas.Handle();
  P().EndDoc();
  SIZE size;
  EXPECT_EQ(ErrorOf([&] { GetTextExtentPointA(dc, "a", 1, &size); }), "Printer is not printing")
      << "a handle kept past the document";
  EXPECT_EQ(ErrorOf([&] { TextOutA(dc, 0, 0, "a", 1); }), "Printer is not printing");

  // Accepted now that the document has ended; the same call was refused above. Without a device,
  // even the page size has nowhere to come from.
  P().SetDevice(nullptr);
  EXPECT_EQ(ErrorOf([&] { P().PageWidth(); }), "No printer is selected");
  EXPECT_EQ(ErrorOf([&] { P().BeginDoc(); }), "No printer is selected");
}

TEST_F(SurfaceTest, PageSizeIsReadableBeforeTheDocument) {
  UseRecorder(4760, 6360);
  EXPECT_EQ(P().PageWidth(), 4760);
  EXPECT_EQ(P().PageHeight(), 6360);
}

TEST_F(SurfaceTest, DocumentLifecycleIsRecorded) {
  P().Title = "T";
  P().BeginDoc();
  SelectFont(12, TFontStyles{fsBold} + fsUnderline);
  TextOutA(P().Canvas.Handle(), 3, 4, "ab", 2);
  P().NewPage();
  P().NewPage();
  P().EndDoc();
  P().BeginDoc();
  P().NewPage();
  P().Abort();
  P().Abort();  // harmless with none open
  EXPECT_FALSE(P().Printing());

  const Lines trace = Trace();
  ASSERT_EQ(trace.size(), 19u);
  EXPECT_EQ(trace[0], "job \"T\" 4800 6500");
  EXPECT_TRUE(SameLines(Lines(trace.begin() + 7, trace.begin() + 11),
                        {"text 3 4 12 bold+underline \"ab\"", "page 2", "page 3", "end"}));
  EXPECT_EQ(trace[18], "page 2") << "pages count again in each document; an abort writes nothing";
}

TEST_F(SurfaceTest, TextExtentSumsWholeUnitAdvances) {
  // Gives two characters advances of their own, so that a width computed as count times one
  // advance would be wrong: "mim" would come to 150 instead of 117.
  class Varying : public RecorderDevice {
   public:
    using RecorderDevice::RecorderDevice;
    FontMetrics Metrics(const FontSpec& font) override {
      FontMetrics m = RecorderDevice::Metrics(font);
      m.Advance['i'] = 17;
      // An index above 127 shows that text bytes are looked up as unsigned values, even where char
      // is signed.
      m.Advance[0xA3] = 41;
      return m;
    }
  };
  std::ostringstream out;
  P().SetDevice(std::make_unique<Varying>(out, 4800, 6500));
  P().BeginDoc();
  SelectFont(10);
  HDC dc = P().Canvas.Handle();

  struct Case {
    const char* Text;
    int Count;
    int32_t Width;
  };
  // With 50 for "m", "mim" is 50 + 17 + 50 = 117, and its first two characters are 67. "\xA3i" is
  // 41 + 17 = 58. "iii" with a count of 0 shows that the count decides, not the terminating zero.
  for (const Case& c : {Case{"", 0, 0}, Case{"iii", 0, 0}, Case{"m", 1, 50}, Case{"mim", 3, 117},
                        Case{"mim", 2, 67}, Case{"\xA3i", 2, 58}}) {
    SCOPED_TRACE(c.Text);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPointA(dc, c.Text, c.Count, &size));
    EXPECT_EQ(size.cx, c.Width);
    EXPECT_EQ(size.cy, 95) << "the cell height, also for no characters";
  }
  SIZE size;
  // A negative count is reported as a failure, unlike a count of 0, which succeeds with width 0.
  EXPECT_FALSE(GetTextExtentPointA(dc, "a", -1, &size));
}

TEST_F(SurfaceTest, TextOutOfNoCharactersIsNotRecorded) {
  P().BeginDoc();
  SelectFont(10);
  HDC dc = P().Canvas.Handle();
  EXPECT_TRUE(TextOutA(dc, 1, 2, "a", 0));
  // Only the trace is checked for a negative count, not the return value. The one-character call
  // after it proves that drawing still works, so the single recorded line is not an accident.
  TextOutA(dc, 1, 2, "a", -3);
  TextOutA(dc, 1, 2, "a", 1);
  EXPECT_TRUE(SameLines(Drawn(), {"text 1 2 10 regular \"a\""}));
}

TEST_F(SurfaceTest, TextMetricsOfTheCurrentFont) {
  P().BeginDoc();
  SelectFont(12);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(P().Canvas.Handle(), &tm));
  EXPECT_EQ(tm.tmHeight, 113);
  // Ascent and descent must add up to the cell height, since a caller may use either to place
  // lines.
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 113);
  EXPECT_EQ(tm.tmAveCharWidth, 60);
}

// Counts what the canvas asks the device to measure.
class CountingMetrics : public RecorderDevice {
 public:
  using RecorderDevice::RecorderDevice;
  int Calls = 0;
  // Counts before delegating, so calls the recorder makes for its own font lines are included;
  // tests must compare against a count taken after BeginDoc.
  FontMetrics Metrics(const FontSpec& font) override {
    ++Calls;
    return RecorderDevice::Metrics(font);
  }
};

TEST_F(SurfaceTest, MetricsAreCachedPerFontNameSizeAndBoldForOneDocument) {
  std::ostringstream out;
  auto owned = std::make_unique<CountingMetrics>(out, 4800, 6500);
  // Ownership moves to the printer on the next line, so the counter is read through this
  // reference, which is valid only while the printer keeps the device.
  CountingMetrics& device = *owned;
  P().SetDevice(std::move(owned));
  SIZE size;
  auto measure = [&](const char* name, int points, TFontStyles style) {
    P().Canvas.Font.Name = name;
    P().Canvas.Font.Size = points;
    P().Canvas.Font.Style = style;
    GetTextExtentPointA(P().Canvas.Handle(), "a", 1, &size);
  };

  P().BeginDoc();
  const int afterBegin = device.Calls;  // the recorder's own font lines
  measure("Courier New", 10, {});
  measure("Courier New", 10, fsUnderline);
  measure("Courier New", 10, {});
  EXPECT_EQ(device.Calls - afterBegin, 1) << "underline measures as regular";
  measure("Courier New", 10, fsBold);
  measure("Courier New", 10, TFontStyles{fsBold} + fsUnderline);
  measure("Courier New", 12, {});
  measure("Other", 12, {});
  // The four are Courier New 10 regular, 10 bold, 12 regular and Other 12 regular. Bold with
  // underline reuses the bold entry.
  EXPECT_EQ(device.Calls - afterBegin, 4);
  P().EndDoc();

  P().BeginDoc();
  const int secondBegin = device.Calls;
  measure("Courier New", 10, {});
  EXPECT_EQ(device.Calls - secondBegin, 1) << "a new document measures afresh";
}

TEST_F(SurfaceTest, AbortProcRunsOnEveryNewPageAndAtMostEvery50msWhileDrawing) {
  int calls = 0;
  P().SetAbortProc([&] { ++calls; });
  P().BeginDoc();
  SelectFont(10);
  P().NewPage();
  P().NewPage();
  // One call for each NewPage; BeginDoc adds none.
  EXPECT_EQ(calls, 2);

  calls = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 2000; ++i) TextOutA(P().Canvas.Handle(), 0, 0, "a", 1);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  // The bound grows with the time really spent, so a slow machine does not fail the test: 120 ms
  // allows 120 / 50 + 1 = 3 calls.
  EXPECT_LE(calls, elapsed / 50 + 1);

  calls = 0;
  // Longer than the 50 ms interval, so the next reading of the clock finds a call due. Any 64
  // texts in a row include one such reading, wherever the count stood after the loop above.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // The clock is read every 64 pieces of text, so it is due within the next 64.
  for (int i = 0; i < 64; ++i) TextOutA(P().Canvas.Handle(), 0, 0, "a", 1);
  EXPECT_EQ(calls, 1) << "due after 50 ms";
}

TEST_F(SurfaceTest, SleepGoesToTheInstalledFunction) {
  Sleep(500);
  Sleep(7);
  EXPECT_EQ(Sleeps, (std::vector<uint32_t>{500, 7}));
}

TEST_F(SurfaceTest, PrinterIsOneObject) { EXPECT_EQ(Printer(), Printer()); }

// --- The recorder ---

TEST(RecorderDeviceTest, QuotesBytesOutsidePrintableAscii) {
  struct Case {
    std::string Bytes;
    const char* Quoted;
  };
  // The last case passes its length because the leading zero byte would otherwise end the string
  // at once. Quotes and backslashes are escaped too, so a quoted text cannot be mistaken for the
  // end of its trace field.
  for (const Case& c :
       {Case{"", "\"\""}, Case{"plain text ~", "\"plain text ~\""},
        Case{"a\"b\\c", "\"a\\\"b\\\\c\""},
        Case{std::string("\x00\x1f\x7f\x80\xA3\xff", 6), "\"\\x00\\x1f\\x7f\\x80\\xa3\\xff\""}}) {
    EXPECT_EQ(RecorderDevice::Quote(c.Bytes), c.Quoted);
  }
}

TEST(RecorderDeviceTest, NamesStyles) {
  EXPECT_STREQ(RecorderDevice::StyleName({}), "regular");
  EXPECT_STREQ(RecorderDevice::StyleName(fsBold), "bold");
  EXPECT_STREQ(RecorderDevice::StyleName(fsUnderline), "underline");
  EXPECT_STREQ(RecorderDevice::StyleName(TFontStyles{fsBold} + fsUnderline), "bold+underline");
}

TEST(RecorderDeviceTest, FixedMetricsPerSizeWithBoldAsRegular) {
  std::ostringstream out;
  RecorderDevice device(out, 100, 200, {{7, {10, 20, 9}}, {12, {30, 40, 29}}});
  struct Case {
    int Size;
    TFontStyles Style;
    int32_t Advance, Height, Ave;
  };
  // Sizes without an entry borrow one: 8 takes the figures of 7, while 11 and 40 take those of 12.
  for (const Case& c :
       {Case{7, {}, 10, 20, 9}, Case{7, fsBold, 10, 20, 9}, Case{12, fsBold, 30, 40, 29},
        Case{8, {}, 10, 20, 9}, Case{11, {}, 30, 40, 29}, Case{40, {}, 30, 40, 29}}) {
    SCOPED_TRACE(c.Size);
    const FontMetrics m = device.Metrics({"Courier New", c.Size, c.Style});
    EXPECT_EQ(m.Advance['W'], c.Advance);
    EXPECT_EQ(m.Advance[0xA3], c.Advance);
    EXPECT_EQ(m.Height, c.Height);
    EXPECT_EQ(m.AveCharWidth, c.Ave);
  }
}

TEST(FaultyDeviceTest, FailAtCallCountsEverySurfaceCallAndWritesNothingForTheFailure) {
  for (int failAt = 1; failAt <= 4; ++failAt) {
    SCOPED_TRACE(failAt);
    std::ostringstream out;
    zvtest::FaultyDevice device(std::make_unique<RecorderDevice>(out, 100, 200));
    device.FailAtCall(failAt);
    const FontSpec font{"Courier New", 10, {}};
    // Measuring is not counted as a surface call: with failAt 1 it is still BeginDoc that fails.
    const FontMetrics metrics = device.Metrics(font);
    int reached = 0;
    try {
      device.BeginDoc("t");
      ++reached;
      device.TextOut(font, metrics, 0, 0, "x");
      ++reached;
      device.NewPage();
      ++reached;
      device.EndDoc();
      ++reached;
    } catch (const EPrinter& e) {
      EXPECT_STREQ(e.what(), "Printer error");
    }
    EXPECT_EQ(reached, failAt - 1);
    const Lines lines = zvtest::SplitLines(out.str());
    // A successful BeginDoc writes seven lines and each later call one. With failAt 4, text and
    // page succeed before EndDoc fails, giving 7 + 2 = 9 lines.
    const size_t expectedLines = failAt == 1 ? 0 : 7 + (failAt - 2);
    EXPECT_EQ(lines.size(), expectedLines);
  }
}

// The inner device supplies the page size and font figures, while drawing goes to the outer stream
// alone. The empty inner stream proves that no call was passed on.
TEST(RecorderDeviceTest, TakesPageSizeAndMetricsFromAnotherDeviceWhichNeverDraws) {
  std::ostringstream inner;
  std::ostringstream out;
  RecorderDevice device(out, std::make_unique<RecorderDevice>(
                                 inner, 4760, 6360,
                                 std::map<int, RecorderDevice::FixedSize>{
                                     {7, {33, 61, 34}}, {10, {48, 90, 49}}, {12, {57, 108, 58}}}));
  EXPECT_EQ(device.PageWidth(), 4760);
  device.BeginDoc("Quorvel Printer System");
  device.TextOut({"Courier New", 7, {}}, device.Metrics({"Courier New", 7, {}}), 50, 50, "a");
  device.EndDoc();
  EXPECT_TRUE(SameLines(zvtest::SplitLines(out.str()),
                        {"job \"Quorvel Printer System\" 4760 6360", "font 7 regular 33 61 34",
                         "font 7 bold 33 61 34", "font 10 regular 48 90 49",
                         "font 10 bold 48 90 49", "font 12 regular 57 108 58",
                         "font 12 bold 57 108 58", "text 50 50 7 regular \"a\"", "end"}));
  EXPECT_TRUE(inner.str().empty());
}

}  // namespace
