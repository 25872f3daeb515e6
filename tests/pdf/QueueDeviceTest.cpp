#include <gtest/gtest.h>

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "platform/Errors.h"
#include "platform/devices/QueueDevice.h"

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
      QueueDevice device(row.Queue, QPageSize(QPageSize::A4));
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
}

// Sends one real page, so only to the test machine's PDF queue or one named on purpose.
TEST(QueueDevice, SubmitsOnePageToATestQueue) {
  const QString queue = qEnvironmentVariable("ZV_TEST_QUEUE", QStringLiteral("zazovuvivi-pdf"));
  if (QPrinterInfo::printerInfo(queue).isNull())
    GTEST_SKIP() << "no reachable CUPS queue " << queue.toStdString()
                 << " (set ZV_TEST_QUEUE to a queue that may receive a page)";
  QueueDevice device(queue, QPageSize(QPageSize::A4));
  EXPECT_GT(device.PageWidth(), 0);
  device.BeginDoc("zazovuvivi queue test");
  const FontSpec font{"Courier New", 10, {}};
  device.TextOut(font, device.Metrics(font), 0, 0, "One page");
  EXPECT_NO_THROW(device.EndDoc());
}

}  // namespace
