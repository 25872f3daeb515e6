// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "FaultSupport.h"
#include "app/MainWindow.h"
#include "app/windows/DetailedHelpFrame.h"
#include "app/windows/PrintingStatusWindow.h"
#include "app/windows/SimpleHelpFrame.h"
#include "devices/RecorderDevice.h"
#include "platform/Printer.h"
#include "platform/shell/IniFile.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/TestDevices.h"

namespace {

// A recorder that does something to the world just after its nth piece of text.
class FaultingDevice : public RecorderDevice {
 public:
  FaultingDevice(std::ostream& out, int at, std::function<void()> fault)
      : RecorderDevice(out, 4800, 6500), At(at), Fault(std::move(fault)) {}
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    RecorderDevice::TextOut(font, metrics, x, y, bytes);
    if (++Texts == At && Fault) Fault();
  }

 private:
  int At;
  int Texts = 0;
  std::function<void()> Fault;
};

// The program's four windows, the Process button pressed on a report of the test's own.
class RunFaults : public zvtest::ProgramWindowsTest {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    Dialogs->PrintAnswer = true;
    PrintWithoutPauses();
    OpenWindows();
    Main->show();
  }
  void TearDown() override { ProgramWindowsTest::TearDown(); }

  // The marker and then lines enough to fill several of the reader's blocks, so that reading
  // goes on long after printing has begun.
  QString WriteLongReport() {
    std::string report = "Subject: turn 3\r\n\r\n<STARTREP>\r\n";
    for (int i = 0; i < LongReportLines; ++i) report += "line-" + std::to_string(i) + "<L>\r\n";
    Report = Dir.filePath("report.txt");
    QFile file(Report);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(report.data(), static_cast<qint64>(report.size()));
    return Report;
  }

  void PrintWithFault(int atText, std::function<void()> fault) {
    Main->DeviceForPrinter = [this, atText, fault](const QPrinter&) {
      return std::make_unique<FaultingDevice>(Trace, atText, fault);
    };
    Main->InputFilename->setText(Report);
    Main->BitBtn1->click();
  }

  // What every failed run must leave: the error box, the job ended, the windows back, the file
  // closed.
  void ExpectCleanEnd(const QString& errorText) {
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_EQ(Dialogs->Messages[0].Caption, "Vuzavuro Diri Dovuv");
    EXPECT_EQ(Dialogs->Messages[0].Text, errorText);
    EXPECT_EQ(Dialogs->Messages[0].Kind, DialogSeam::Icon::Error);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_FALSE(Status->isVisible());
    EXPECT_FALSE(Status->Label1->text().endsWith("...")) << "a page count left behind";
    EXPECT_EQ(zvfault::DescriptorsOpenOn(Report), 0);
    EXPECT_EQ(Trace.str().find("\nend\n"), std::string::npos) << "a failed job must not end";
  }

  static constexpr int LongReportLines = 60000;
  QString Report;
  std::ostringstream Trace;
};

// The report's descriptor is swapped for one of a folder: the next read fails as a failing disk
// or a dropped network share would make it fail.
void MakeReportUnreadable(const QString& report, const QString& folder) {
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    if (QFile::symLinkTarget(fds.filePath(fd)) != report) continue;
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    ASSERT_GE(::dup2(dirFd, fd.toInt()), 0);
    ::close(dirFd);
    return;
  }
  FAIL() << "the report is not open while it prints";
}

TEST_F(RunFaults, ReportUnreadableInMidRunEndsCleanly) {
  WriteLongReport();
  PrintWithFault(3, [this] { MakeReportUnreadable(Report, Dir.path()); });
  ExpectCleanEnd(Report + QStringLiteral(": I/O error %1.").arg(EISDIR));
  EXPECT_NE(Trace.str().find("\"line-2\""), std::string::npos) << "the fault came too early";
}

TEST_F(RunFaults, ReportRemovedInMidRunStillPrintsWhole) {
  // An open file outlives its name, so nothing of the report is lost.
  WriteLongReport();
  PrintWithFault(3, [this] { ASSERT_TRUE(QFile::remove(Report)); });
  EXPECT_TRUE(Dialogs->Messages.empty());
  const std::string last = "\"line-" + std::to_string(LongReportLines - 1) + "\"";
  EXPECT_NE(Trace.str().find(last), std::string::npos);
  EXPECT_TRUE(Trace.str().ends_with("end\n"));
  EXPECT_TRUE(Main->isEnabled());
  EXPECT_FALSE(Status->isVisible());
  EXPECT_EQ(zvfault::DescriptorsOpenOn(Report), 0);
}

// Memory that runs out anywhere in the job, on the device's own thread too, ends it as any failure
// does, in words the user can act on.
TEST_F(RunFaults, OutOfMemoryInMidJobEndsCleanly) {
  WriteLongReport();
  PrintWithFault(100, [] { throw std::bad_alloc(); });
  ExpectCleanEnd(QStringLiteral("Out of memory."));
}

TEST_F(RunFaults, PrinterRefusingInMidJobEndsCleanly) {
  Report = Dir.filePath("short.txt");
  {
    QFile file(Report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<STARTREP>a\r\n<P>b\r\n<P>c\r\n");
  }
  // Surface calls: BeginDoc 1, "a" 2, "b" 3 (the first break is held back), NewPage 4, "c" 5,
  // EndDoc 6.
  for (const int failAt : {1, 2, 4, 5, 6}) {
    SCOPED_TRACE(failAt);
    Dialogs->Messages.clear();
    Trace.str({});
    Main->DeviceForPrinter = [this, failAt](const QPrinter&) {
      auto device = std::make_unique<zvtest::FaultyDevice>(
          std::make_unique<RecorderDevice>(Trace, 4800, 6500));
      device->FailAtCall(failAt);
      return device;
    };
    Main->InputFilename->setText(Report);
    Main->BitBtn1->click();
    ExpectCleanEnd(QStringLiteral("Printer error."));
  }

  // The next run prints as if nothing had happened.
  Dialogs->Messages.clear();
  Trace.str({});
  Main->DeviceForPrinter = [this](const QPrinter&) {
    return std::make_unique<RecorderDevice>(Trace, 4800, 6500);
  };
  Main->BitBtn1->click();
  EXPECT_TRUE(Dialogs->Messages.empty());
  EXPECT_NE(Trace.str().find("text 50 50 7 regular \"c\"\nend\n"), std::string::npos)
      << Trace.str();
}

}  // namespace
