// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "platform/Errors.h"
#include "platform/devices/DeviceForPrinter.h"
#include "platform/devices/PageRangeDevice.h"
#include "platform/devices/PdfDevice.h"
#include "platform/devices/QueueDevice.h"

namespace {

// Must name no queue on the machine that runs the tests, or the first row below would fail.
constexpr const char* Unknown = "zv-no-such-queue";

TEST(QueueDevice, UnknownQueueIsRefusedBeforeAnythingIsDrawn) {
  struct Row {
    QString Queue;
    std::string Message;
  };
  // A null queue name is told apart from one that is not found, and has its own message.
  const Row rows[] = {
      {QString::fromLatin1(Unknown), std::string("Printer ") + Unknown + " not found"},
      {QString(), "No printer was chosen"}};
  for (const Row& row : rows) {
    try {
      QueueDevice device(row.Queue, PaperLayout::A4());
      // Reached only when the constructor returns: the refusal has to come from there, before any
      // BeginDoc.
      ADD_FAILURE() << "queue '" << row.Queue.toStdString() << "' was accepted";
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.what(), row.Message);
    }
  }
}

TEST(QueueDevice, PrintingToAFileInTheDialogGivesAPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("chosen.pdf")));
  const auto device = DeviceForPrinter(printer);
  auto* pdf = dynamic_cast<PdfDevice*>(device.get());
  // A null pointer means that DeviceForPrinter chose another kind of device; the test stops here,
  // before pdf is used.
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->FileName(), dir.filePath(QStringLiteral("chosen.pdf")));

  // Landscape lays out a wider, shorter page, so the layout units shrink with its height.
  printer.setPageOrientation(QPageLayout::Landscape);
  const auto landscape = DeviceForPrinter(printer);
  // Checked after the printer was turned: the first device must keep the portrait layout it was
  // made with, not follow later changes to the printer.
  EXPECT_GT(device->PageHeight(), device->PageWidth());
  EXPECT_GT(landscape->PageWidth(), landscape->PageHeight());
}

TEST(QueueDevice, DialogChoicesBecomeJobOptions) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintEngine* engine = printer.printEngine();
  // Where Qt's print dialog leaves the choices of its CUPS pages.
  const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  // One flat list of name, value, name, value: number-up is 4, and job-billing has an empty value,
  // which must not reach the result.
  engine->setProperty(cupsOptions, QStringList{"number-up", "4", "number-up-layout", "tblr",
                                               "page-set", "odd", "job-billing", ""});
  // An engine that does not keep this property gives back an empty list, and then the CUPS choices
  // expected below could not come out.
  if (engine->property(cupsOptions).toStringList().isEmpty())
    GTEST_SKIP() << "Qt prints without CUPS here, so its dialog offers no CUPS options";
  printer.setPageOrder(QPrinter::LastPageFirst);
  printer.setCopyCount(3);
  printer.setCollateCopies(false);
  printer.setColorMode(QPrinter::GrayScale);

  const std::vector<QueueDevice::JobOption> options = JobOptions(printer);
  // Order counts in this comparison: the dialog's CUPS choices come first, then what the printer's
  // own settings give, such as reverse from LastPageFirst. The one-sided entry is expected
  // although the test sets no duplex mode.
  const std::vector<QueueDevice::JobOption> expected = {
      {"number-up", "4"},
      {"number-up-layout", "tblr"},
      {"page-set", "odd"},
      {"outputorder", "reverse"},
      {"multiple-document-handling", "separate-documents-uncollated-copies"},
      {"print-color-mode", "monochrome"},
      {"copies", "3"},
      {"sides", "one-sided"},
  };
  EXPECT_EQ(options, expected) << "an empty choice is no option";
}

TEST(PageRangeDevice, SendsOnlyTheChosenPagesOfTheWholeLayout) {
  struct Case {
    const char* name;
    PageRangeDevice::Ranges pages;
    std::string trace;  // what reaches the device, "" for nothing at all
  };
  // The caller lays out three pages whatever the ranges. For {2, 3}, p1 is dropped, B waits until
  // page 2, one N parts p2 from p3, and E closes the job. With {1, 1} and {3, 3}, the skipped page
  // 2 adds no N of its own.
  const Case cases[] = {
      {"first", {{1, 1}}, "B p1 E"},
      {"middle", {{2, 3}}, "B p2 N p3 E"},
      {"two ranges", {{1, 1}, {3, 3}}, "B p1 N p3 E"},
      {"past the end", {{3, 7}}, "B p3 E"},
      {"beyond the end", {{5, 6}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string trace;
    // Records begin, new page, end and the text drawn.
    struct Log : PrintDevice {
      // Refers to the loop's string, so the trace can still be read once the Log belongs to the
      // device.
      std::string& Out;
      explicit Log(std::string& out) : Out(out) {}
      int32_t PageWidth() const override { return 4800; }
      int32_t PageHeight() const override { return 6500; }
      void BeginDoc(const std::string&) override { Out += "B "; }
      void NewPage() override { Out += "N "; }
      void EndDoc() override { Out += "E"; }
      void AbortDoc() noexcept override { Out += "A"; }
      FontMetrics Metrics(const FontSpec&) override { return {}; }
      void TextOut(const FontSpec&, const FontMetrics&, int32_t, int32_t,
                   std::string_view bytes) override {
        Out += std::string(bytes) + " ";
      }
    };
    PageRangeDevice device(std::make_unique<Log>(trace), c.pages);
    device.BeginDoc("t");
    for (int page = 1; page <= 3; ++page) {
      if (page > 1) device.NewPage();
      device.TextOut({}, {}, 0, 0, std::string(1, 'p') + std::to_string(page));
    }
    // With no page chosen the job has never begun, so EndDoc throws and the trace stays empty,
    // without even an A for an abort.
    if (c.trace.empty()) {
      EXPECT_THROW(device.EndDoc(), EPrinter);
    } else {
      device.EndDoc();
    }
    EXPECT_EQ(trace, c.trace);
  }
}

// Sends one real page, so only to the test machine's PDF queue or one named on purpose.
TEST(QueueDevice, SubmitsOnePageToATestQueue) {
  const QString queue = qEnvironmentVariable("ZV_TEST_QUEUE", QStringLiteral("zazovuvivi-pdf"));
  if (QPrinterInfo::printerInfo(queue).isNull())
    GTEST_SKIP() << "no reachable CUPS queue " << queue.toStdString()
                 << " (set ZV_TEST_QUEUE to a queue that may receive a page)";
  QueueDevice device(queue, PaperLayout::A4());
  EXPECT_GT(device.PageWidth(), 0);
  device.BeginDoc("zazovuvivi queue test");
  const FontSpec font{"Courier New", 10, {}};
  device.TextOut(font, device.Metrics(font), 0, 0, "One page");
  // Success shows only as EndDoc not throwing; the test does not ask the queue what became of the
  // page.
  EXPECT_NO_THROW(device.EndDoc());
}

}  // namespace
