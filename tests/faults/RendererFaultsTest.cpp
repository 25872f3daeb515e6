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
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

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
  // Past the shell's limit a write fails with EFBIG, told as a full disk is, and SIGXFSZ, left at
  // its default here as a shell leaves it, does not kill the renderer first.
  QTemporaryDir reports;
  QTemporaryDir out;
  const QString pdf = out.filePath("out.pdf");
  const Result result =
      Render({QStringLiteral("-q"), QStringLiteral("-o"), pdf, BigReport(reports.path())}, [] {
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

}  // namespace
