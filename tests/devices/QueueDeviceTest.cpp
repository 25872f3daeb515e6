// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "devices/DeviceForPrinter.h"
#include "devices/PageRangeDevice.h"
#include "devices/PdfDevice.h"
#include "devices/QueueDevice.h"
#include "platform/Errors.h"
#include "tests/support/PrivateCups.h"

namespace {

constexpr const char* Unknown = "zv-no-such-queue";

TEST(QueueDevice, UnknownQueueIsRefusedBeforeAnythingIsDrawn) {
  struct Row {
    QString Queue;
    std::string Message;
  };
  const Row rows[] = {
      {QString::fromLatin1(Unknown), std::string("Printer ") + Unknown + " not found"},
      {QString(), "No printer was chosen"}};
  for (const Row& row : rows) {
    try {
      QueueDevice device(row.Queue, PaperLayout::A4());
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
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->FileName(), dir.filePath(QStringLiteral("chosen.pdf")));

  // Landscape lays out a wider, shorter page, so the layout units shrink with its height.
  printer.setPageOrientation(QPageLayout::Landscape);
  const auto landscape = DeviceForPrinter(printer);
  EXPECT_GT(device->PageHeight(), device->PageWidth());
  EXPECT_GT(landscape->PageWidth(), landscape->PageHeight());
}

TEST(QueueDevice, DialogChoicesBecomeJobOptions) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintEngine* engine = printer.printEngine();
  // Where Qt's print dialog leaves the choices of its CUPS pages.
  const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  engine->setProperty(cupsOptions, QStringList{"number-up", "4", "number-up-layout", "tblr",
                                               "page-set", "odd", "job-billing", ""});
  if (engine->property(cupsOptions).toStringList().isEmpty())
    GTEST_SKIP() << "Qt prints without CUPS here, so its dialog offers no CUPS options";
  printer.setPageOrder(QPrinter::LastPageFirst);
  printer.setCopyCount(3);
  printer.setCollateCopies(false);
  printer.setColorMode(QPrinter::GrayScale);

  const std::vector<QueueDevice::JobOption> options = JobOptions(printer);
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
  EXPECT_NO_THROW(device.EndDoc());
}

// Jobs on a scheduler of the test's own. The PDF is streamed into the job, so no spool file or
// folder appears however the job ends, and only a job that ends well prints.
class QueueJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Cups.Unavailable.isEmpty()) GTEST_SKIP() << Cups.Unavailable.toStdString();
    // This thread's libcups asks the private scheduler from now on.
    cupsSetServer(Cups.Socket().toUtf8().constData());
    ASSERT_TRUE(Spool.isValid());
    OldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", Spool.path().toUtf8());
    TempSet = true;
  }
  void TearDown() override {
    if (!TempSet) return;
    cupsSetServer(nullptr);
    if (OldTemp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", OldTemp);
  }

  // The job the queue was given since the jobs listed before.
  std::optional<zvtest::PrivateCups::Job> NewJob(
      const std::vector<zvtest::PrivateCups::Job>& before) const {
    for (const auto& job : Cups.SettledJobs()) {
      bool known = false;
      for (const auto& old : before) known |= old.Id == job.Id;
      if (!known) return job;
    }
    return std::nullopt;
  }

  zvtest::PrivateCups Cups;
  QTemporaryDir Spool;
  QByteArray OldTemp;
  bool TempSet = false;
};

// A page of text that deflates poorly, so that a few dozen of them fill a connection's buffers.
void DrawPage(QueueDevice& device, int page) {
  const FontSpec font{"Courier New", 10, {}};
  const FontMetrics metrics = device.Metrics(font);
  uint32_t x = uint32_t(page) * 2654435761u;
  for (int line = 0; line < 60; ++line) {
    std::string text;
    for (int i = 0; i < 70; ++i) {
      x = x * 1103515245u + 12345u;
      text += char('!' + (x >> 16) % 90);
    }
    device.TextOut(font, metrics, 0, line * metrics.Height, text);
  }
}

TEST_F(QueueJobs, OnlyAJobThatEndsWellPrintsAndNothingIsSpooledHere) {
  enum class End { Whole, Cancelled, Dropped, CancelledWhileFrozen };
  struct Case {
    const char* Name;
    End How;
    std::vector<ipp_jstate_t> Expected;  // what may become of the job
  };
  const Case cases[] = {
      {"a job submitted whole", End::Whole, {IPP_JSTATE_COMPLETED}},
      // As the run's cancel flag is set by a signal or by closing the status window.
      {"cancelled while its last pages are sent", End::Cancelled, {IPP_JSTATE_CANCELED}},
      // As an exception unwinds past the device.
      {"dropped half-way", End::Dropped, {IPP_JSTATE_CANCELED}},
      // The scheduler stops answering while the job is sent: the cancel ends the run anyway.
      // The cancel itself may not reach the scheduler, which then keeps the job held for the
      // document that never came whole, until its own time for unfinished jobs runs out.
      {"cancelled while the scheduler is frozen",
       End::CancelledWhileFrozen,
       {IPP_JSTATE_HELD, IPP_JSTATE_CANCELED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto before = Cups.Jobs();
    std::atomic<bool> cancel{false};
    std::optional<QueueDevice> device(std::in_place, QLatin1String(Cups.Queue), PaperLayout::A4());
    device->WatchCancel(&cancel);
    device->BeginDoc(c.Name);
    int page = 1;
    for (; page <= 40; ++page) {
      if (page > 1) device->NewPage();
      DrawPage(*device, page);
    }
    EXPECT_TRUE(QDir(Spool.path()).isEmpty()) << "the job is spooled in TMPDIR while it is sent";
    switch (c.How) {
      case End::Whole:
        EXPECT_NO_THROW(device->EndDoc());
        break;
      case End::Cancelled:
        cancel = true;
        EXPECT_THROW(device->EndDoc(), EAbort);
        break;
      case End::Dropped:
        device.reset();
        break;
      case End::CancelledWhileFrozen: {
        // Pages go on until the connection is full and a write waits for the scheduler; the
        // cancel comes once no page has been drawn for a while. Should the run not end, the
        // scheduler is woken after 10 s so that the test fails rather than hangs.
        std::atomic<int> drawn{page};
        std::mutex lock;
        std::condition_variable ended;
        bool done = false, hung = false;
        {
          const zvtest::FrozenScheduler frozen(Cups.Pid());
          std::thread watcher([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int seen = -1;
            std::unique_lock held(lock);
            while (!done) {
              if (std::chrono::steady_clock::now() >= until) {
                hung = true;
                ::kill(Cups.Pid(), SIGCONT);
                cancel = true;
                break;
              }
              ended.wait_for(held, std::chrono::milliseconds(500));
              if (drawn == seen) cancel = true;
              seen = drawn;
            }
          });
          try {
            for (; page < 100000; drawn = ++page) {
              device->NewPage();
              DrawPage(*device, page);
            }
            ADD_FAILURE() << "the pages were all sent to a frozen scheduler";
          } catch (const EAbort&) {
          }
          device.reset();
          {
            const std::lock_guard held(lock);
            done = true;
          }
          ended.notify_all();
          watcher.join();
        }
        EXPECT_FALSE(hung) << "the cancel did not end the wait on a frozen scheduler";
        break;
      }
    }
    device.reset();
    const auto job = NewJob(before);
    ASSERT_TRUE(job) << "no job was made";
    EXPECT_NE(std::find(c.Expected.begin(), c.Expected.end(), job->State), c.Expected.end())
        << "job " << job->Id << " is in state " << job->State;
    EXPECT_TRUE(QDir(Spool.path()).isEmpty()) << "the job left something in TMPDIR";
  }
}

TEST_F(QueueJobs, ARefusalIsReportedInThePrintSystemsWords) {
  ASSERT_EQ(Cups.Admin(QStringLiteral("cupsreject"), {QLatin1String(Cups.Queue)}), QString());
  QueueDevice device(QLatin1String(Cups.Queue), PaperLayout::A4());
  try {
    device.BeginDoc("refused");
    ADD_FAILURE() << "a queue that rejects jobs took one";
  } catch (const EPrinter& e) {
    EXPECT_EQ(std::string(e.what()), std::string("The printer ") + Cups.Queue +
                                         " did not accept the job: Destination \"" + Cups.Queue +
                                         "\" is not accepting jobs.");
  }
  EXPECT_TRUE(QDir(Spool.path()).isEmpty());
}

}  // namespace
