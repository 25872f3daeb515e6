// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include "PrivateCups.h"

namespace {

struct Result {
  int ExitCode = -1;
  QProcess::ExitStatus Status = QProcess::CrashExit;
  QByteArray Err;
};

Result Render(const QStringList& arguments, const std::function<void()>& inChild = {}) {
  QProcess process;
  if (inChild) process.setChildProcessModifier(inChild);
  process.start(QStringLiteral(RENDERER), arguments);
  if (!process.waitForStarted()) return {};
  process.closeWriteChannel();
  process.waitForFinished(120000);
  return {process.exitCode(), process.exitStatus(), process.readAllStandardError()};
}

// A report whose PDF is far larger than the room the tests leave it.
QString BigReport(const QString& folder) {
  const QString path = folder + QStringLiteral("/report.txt");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<STARTREP>\r\n");
  for (int page = 0; page < 40; ++page) {
    for (int line = 0; line < 60; ++line)
      file.write("<B>Heading<E> text of the report, line after line<L>\r\n");
    file.write("<P>");
  }
  return path;
}

void ExpectNoPdfLeft(const QString& folder) {
  const QStringList left =
      QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

void ExpectOutputFailure(const Result& result) {
  EXPECT_EQ(result.Status, QProcess::NormalExit);
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_TRUE(result.Err.startsWith("zazovuvivi-render: Cannot write the PDF file"))
      << result.Err.toStdString();
}

TEST(RendererFaults, FileSizeLimitLeavesNoPartialPdf) {
  // Past the limit every write fails with EFBIG, as on a full disk; ignoring SIGXFSZ keeps the
  // signal from killing the renderer first.
  QTemporaryDir reports;
  QTemporaryDir out;
  const Result result = Render({QStringLiteral("-q"), QStringLiteral("-o"), out.filePath("out.pdf"),
                                BigReport(reports.path())},
                               [] {
                                 ::signal(SIGXFSZ, SIG_IGN);
                                 const rlimit limit{16 * 1024, 16 * 1024};
                                 ::setrlimit(RLIMIT_FSIZE, &limit);
                               });
  ExpectOutputFailure(result);
  ExpectNoPdfLeft(out.path());
}

TEST(RendererFaults, FullFileSystemLeavesNoPartialPdf) {
  QTemporaryDir reports;
  QTemporaryDir mountPoint;
  const QByteArray where = QFile::encodeName(mountPoint.path());
  if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
  const Result result = Render({QStringLiteral("-q"), QStringLiteral("-o"),
                                mountPoint.filePath("out.pdf"), BigReport(reports.path())});
  EXPECT_EQ(result.Status, QProcess::NormalExit);
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Err, "zazovuvivi-render: No space left on the disk for " +
                            QFile::encodeName(mountPoint.filePath("out.pdf")) + ".\n");
  ExpectNoPdfLeft(mountPoint.path());
  ::umount(where.constData());
}

TEST(RendererFaults, OutputPathThroughAFileFails) {
  QTemporaryDir reports;
  QTemporaryDir out;
  QFile plain(out.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // A folder that is a file is refused by everyone, the superuser too.
  const Result result = Render({QStringLiteral("-q"), QStringLiteral("-o"),
                                out.filePath("plain/out.pdf"), BigReport(reports.path())});
  ExpectOutputFailure(result);
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"plain"});
}

// SIGTERM while the renderer streams a long job to a queue: it ends by the signal, even when the
// scheduler has stopped answering, and nothing of the job prints or is left on disk.
TEST(RendererFaults, SignalDuringAQueueJobPrintsNothing) {
  zvtest::PrivateCups cups;
  if (!cups.Unavailable.isEmpty()) GTEST_SKIP() << cups.Unavailable.toStdString();
  QTemporaryDir reports;
  const QString report = reports.filePath(QStringLiteral("long.txt"));
  {
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<STARTREP>\r\n");
    for (int page = 0; page < 40000; ++page) file.write("A page of a long report<L>more<P>\r\n");
  }
  struct Case {
    const char* Name;
    bool Frozen;
    std::vector<ipp_jstate_t> Expected;
  };
  const Case cases[] = {
      {"the scheduler answering", false, {IPP_JSTATE_CANCELED}},
      // Held for the document that never came whole, when the cancel does not reach it.
      {"the scheduler frozen", true, {IPP_JSTATE_HELD, IPP_JSTATE_CANCELED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir spool;
    QProcessEnvironment environment = cups.Environment();
    environment.insert(QStringLiteral("TMPDIR"), spool.path());
    const auto before = cups.Jobs();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(RENDERER),
                  {QStringLiteral("-P"), QLatin1String(cups.Queue), report});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray progress;
    while (!progress.contains("Printing Page 20...") && process.waitForReadyRead(60000))
      progress += process.readAllStandardError();
    ASSERT_TRUE(progress.contains("Printing Page 20...")) << progress.toStdString();
    std::optional<zvtest::FrozenScheduler> frozen;
    if (c.Frozen) {
      frozen.emplace(cups.Pid());
      // Until the pages stop coming: the renderer then waits on the full connection.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (process.waitForReadyRead(1000) && std::chrono::steady_clock::now() < until)
        process.readAllStandardError();
    }
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // A generous bound: the point is that the run ends at all while the scheduler is stopped.
    const bool ended = process.waitForFinished(10000);
    frozen.reset();
    if (!ended) {
      process.kill();
      process.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the renderer did not end on SIGTERM";
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.exitCode(), SIGTERM);
    std::vector<zvtest::PrivateCups::Job> made;
    for (const auto& job : cups.SettledJobs()) {
      bool known = false;
      for (const auto& old : before) known |= old.Id == job.Id;
      if (!known) made.push_back(job);
    }
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(std::find(c.Expected.begin(), c.Expected.end(), made[0].State), c.Expected.end())
        << "job " << made[0].Id << " is in state " << made[0].State;
    EXPECT_TRUE(QDir(spool.path()).isEmpty()) << "the job left something in TMPDIR";
  }
}

}  // namespace
