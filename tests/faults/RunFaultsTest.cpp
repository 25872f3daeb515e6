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

// The program's four windows, the Process button pressed on a report of the test's own.
class RunFaults : public zvtest::PrintingWindowsTest {
 protected:
  // The marker and then lines enough to fill several of the reader's blocks, so that reading
  // goes on long after printing has begun.
  QString WriteLongReport() {
    std::string report = "Subject: turn 3\r\n\r\n<STARTREP>\r\n";
    for (int i = 0; i < LongReportLines; ++i) report += "line-" + std::to_string(i) + "<L>\r\n";
    Report = WriteReport(report);
    return Report;
  }

  // Something done to the world just after the job's nth piece of text.
  void PrintWithFault(int atText, std::function<void()> fault) {
    PrepareDevice = [atText, fault](zvtest::FaultyDevice& device) {
      device.AfterEachCall([texts = 0, atText, fault](zvtest::FaultyDevice::Call call) mutable {
        if (call == zvtest::FaultyDevice::Call::TextOut && ++texts == atText && fault) fault();
      });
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
    PrepareDevice = [failAt](zvtest::FaultyDevice& device) { device.FailAtCall(failAt); };
    Main->InputFilename->setText(Report);
    Main->BitBtn1->click();
    ExpectCleanEnd(QStringLiteral("Printer error."));
  }

  // The next run prints as if nothing had happened.
  Dialogs->Messages.clear();
  Trace.str({});
  PrepareDevice = nullptr;
  Main->BitBtn1->click();
  EXPECT_TRUE(Dialogs->Messages.empty());
  EXPECT_NE(Trace.str().find("text 50 50 7 regular \"c\"\nend\n"), std::string::npos)
      << Trace.str();
}

}  // namespace
