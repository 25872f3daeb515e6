// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include <optional>
#include <vector>

#include "PrivateCups.h"
#include "tests/support/RendererRun.h"
#include "tests/support/ReportFile.h"

namespace {

using Result = zvtest::RendererResult;
using zvtest::Render;

// A report whose PDF is far larger than the room the tests leave it.
QString BigReport(const QString& folder) {
  QByteArray report = "<STARTREP>\r\n";
  for (int page = 0; page < 40; ++page) {
    for (int line = 0; line < 60; ++line)
      report += "<B>Heading<E> text of the report, line after line<L>\r\n";
    report += "<P>";
  }
  return zvtest::WriteReport(folder + QStringLiteral("/report.txt"), report);
}

void ExpectNoPdfLeft(const QString& folder) {
  // Hidden files are listed too, so a temporary file with a leading dot also counts as a leftover.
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
  // Past the shell's limit a write fails with EFBIG, told as a full disk is, and SIGXFSZ, left at
  // its default here as a shell leaves it, does not kill the renderer first.
  QTemporaryDir reports;
  QTemporaryDir out;
  const QString pdf = out.filePath("out.pdf");
  const Result result =
      Render({QStringLiteral("-q"), QStringLiteral("-o"), pdf, BigReport(reports.path())}, {},
             QProcessEnvironment::systemEnvironment(), [] {
               ::signal(SIGXFSZ, SIG_DFL);
               const rlimit limit{16 * 1024, 16 * 1024};
               ::setrlimit(RLIMIT_FSIZE, &limit);
             });
  EXPECT_EQ(result.Status, QProcess::NormalExit);
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Err, "zazovuvivi-render: The file " + pdf.toUtf8() +
                            " would be larger than this shell's file size limit.\n");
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
  // This must come before the unmount, which would uncover the empty folder beneath and let the
  // check pass whatever was left.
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
  // The plain file itself must survive, with nothing new beside it.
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

namespace {

// The renderer started with standard output into a pipe nobody reads, stopped by SIGTERM once it
// is blocked; how it ended, or nothing when it outlived the signal.
std::optional<int> SignalledWhileBlocked(const QStringList& arguments) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe[1], STDOUT_FILENO);
    zvtest::ExecRenderer(arguments);
    ::_exit(127);
  }
  ::close(pipe[1]);
  // Long enough for the first page to fill the pipe, or the open to wait for a reader.
  ::usleep(500 * 1000);
  ::kill(child, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  for (int tries = 0; tries < 200 && ended == 0; ++tries) {
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) ::usleep(50 * 1000);
  }
  ::close(pipe[0]);
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
  }
  return status;
}

}  // namespace

// A signal ends a run blocked on what it writes to, and leaves nothing behind.
TEST(RendererFaults, SignalEndsARunBlockedOnItsOutput) {
  QTemporaryDir reports;
  QTemporaryDir out;
  // Far more PDF than a pipe holds, even deflated.
  const QString report = reports.filePath(QStringLiteral("long.txt"));
  {
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<STARTREP>\r\n");
    for (int line = 0; line < 100000; ++line)
      file.write(QByteArray::number(qint64(line) * 7919 % 100003) + " units at " +
                 QByteArray::number(line) + "<L>\r\n");
  }
  const QString fifo = out.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const struct {
    const char* Name;
    QStringList Arguments;
  } cases[] = {
      {"a named pipe with no reader", {QStringLiteral("-q"), QStringLiteral("-o"), fifo, report}},
      {"a PDF to a reader that stopped",
       {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-"), report}},
      {"a trace to a reader that stopped",
       {QStringLiteral("-q"), QStringLiteral("--trace"), report}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::optional<int> status = SignalledWhileBlocked(c.Arguments);
    ASSERT_TRUE(status) << "the renderer outlived SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_EQ(QDir(out.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"fifo"});
  }
}

// Standard input is read once: when the mailbox it holds cannot be opened (here a renderer whose
// mail module is not beside it), the check tells why, not that a second read found nothing.
TEST(RendererFaults, CheckOfStandardInputTellsWhyItCouldNotBeRead) {
  QTemporaryDir alone;
  const QString renderer = alone.filePath(QStringLiteral("zazovuvivi-render"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(RENDERER), renderer));
  QFile mailbox(QStringLiteral(MAIL_FIXTURES "/mailbox.mbox"));
  ASSERT_TRUE(mailbox.open(QIODevice::ReadOnly));
  QProcess process;
  process.setStandardInputFile(mailbox.fileName());
  process.start(renderer, {QStringLiteral("--check"), QStringLiteral("--message"),
                           QStringLiteral("all"), QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished(60000));
  const QByteArray said = process.readAllStandardError();
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(said.startsWith("(standard input): error: The mail module ")) << said.toStdString();
  EXPECT_TRUE(said.contains("cannot be loaded")) << said.toStdString();
  EXPECT_FALSE(said.contains("is empty")) << said.toStdString();
}
